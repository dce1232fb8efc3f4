-- Natural-fertilizer disposal contracts of the farm :I in year :D, one row per contract line
-- (a contract without lines gives one row). The printout filters the rows by the contract id.
select k.id, d.id as id_line, k.nom_contract, k.data_contract, k.ident_saller, k.ident_client, k.name_client, k.adr_client,
       k.way_sale, d.sale_data_beg, d.sale_data_end, l.name as nawoz, d.col_naw, d.col_N,
       d.col_naw * d.col_N as azot,
       f.name_firm, f.adress_firm, f.code_firm, y.year, (cast(y.year as integer) - 1) || '-' || y.year as rok_gosp
from t_contract k
join t_info f on f.id = k.id_info
left join t_year y on y.id = k.id_year
left join t_contract_detail d on d.id_contract = k.id
left join t_list_natural l on l.id = d.id_naw and l.id_info = k.id_info and l.id_year = k.id_year
where k.id_info = :I and k.id_year = :D
order by k.id, d.id
