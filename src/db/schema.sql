-- Azotrix database schema, version 1.8.14.
--
-- One statement per table, one column per line. Lookup (display) columns are joins in the queries
-- that feed the screens and are not stored. No foreign keys are declared: deleting dependent rows
-- is done by the program's rules.
--
-- Markers read by db::schemaSql(version) to rebuild the layout of an older version (upgrade tests):
--   "-- since V" after a column: the column was added by the upgrade step that reaches V;
--   "-- table since V" before CREATE TABLE: the table was created by the upgrade step that reaches V;
--   "-- since V" after CREATE INDEX: older layouts are built without the index.
-- Columns and tables without a marker existed in every version the upgrade ladder starts from.

------------------------------------------------------------------------------------------------
-- Settings, farms and territorial units
------------------------------------------------------------------------------------------------

CREATE TABLE t_options (
    prog_ver TEXT
);

CREATE TABLE t_year (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    year TEXT
);

CREATE TABLE t_info (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    code_firm TEXT,
    name_firm TEXT,
    adress_firm TEXT,
    code_post TEXT,
    name_post TEXT,
    phone TEXT,
    email TEXT,
    id_woj INTEGER,
    id_pow INTEGER,
    id_place INTEGER,
    id_year INTEGER,
    chk_visible INTEGER DEFAULT 1,
    Ob_mix INTEGER,
    Pomiot_mix INTEGER,
    Gnca_mix INTEGER,
    Odch_mix INTEGER,
    Ob_s_view INTEGER,
    chk_full_data INTEGER,
    GsOb_storage_yard INTEGER,
    coef_ded_ABC INTEGER,
    D1 INTEGER,
    D2 INTEGER,
    E1 INTEGER,
    E2 INTEGER,
    F1 INTEGER,
    F2 INTEGER,
    Tr_view INTEGER,
    id_client INTEGER,
    id_year_m INTEGER,
    G1 REAL,
    G2 REAL,
    H1 REAL,
    H2 REAL,
    W REAL,
    name_pow TEXT,
    name_gmina TEXT,
    p_os INTEGER DEFAULT 0 -- since 1.8.5
);

CREATE TABLE t_Woj (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name_woj TEXT,
    code_woj INTEGER
);

CREATE TABLE t_Pow (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    code_woj INTEGER,
    code_pow INTEGER
);

CREATE TABLE t_Gmina (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    code_woj INTEGER,
    code_pow INTEGER,
    code_gmina INTEGER,
    code_gmina2 INTEGER,
    date_beg TEXT,
    date_end TEXT,
    Code TEXT,
    id_woj INTEGER,
    id_pow INTEGER,
    Woj INTEGER
);

-- Staging table of the territorial-units import; exactly these columns in this order, no key.
-- table since 1.8.1
CREATE TABLE t_load_csv (
    WOJ INTEGER,
    POW INTEGER,
    GMI INTEGER,
    RODZ INTEGER,
    NAZWA TEXT,
    NAZWA_DOD TEXT,
    STAN_NA TEXT
);

-- Staging table of the parcel import.
CREATE TABLE load_csv (
    a1 TEXT,
    a2 TEXT,
    a3 TEXT,
    a4 TEXT,
    a5 TEXT,
    a6 TEXT
);

------------------------------------------------------------------------------------------------
-- Livestock, natural fertilizers, storage and contracts
------------------------------------------------------------------------------------------------

CREATE TABLE t_group_animal (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    id_container_volume_coef INTEGER,
    chk_pom_odch INTEGER,
    od_type INTEGER,
    id_term_s INTEGER
);

CREATE TABLE t_type_animal (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_group_animal INTEGER,
    name TEXT,
    coef_DJP REAL,
    time_p REAL,
    gl_ob_prod_sz REAL,
    gl_ob_zaw REAL,
    pl_ob_prod_sz REAL,
    pl_ob_zaw REAL,
    pl_ob_g_prod_sz REAL,
    pl_ob_g_zaw REAL,
    bz_gpo_sz REAL,
    bz_gpo_zaw REAL,
    So_od_prod_sz REAL,
    So_od_zaw REAL,
    G_c INTEGER,
    P_c INTEGER,
    Bz_c INTEGER,
    So_c INTEGER,
    war_kon REAL,
    coef_plita_calc REAL DEFAULT 1, -- since 1.5.1
    w_og INTEGER DEFAULT 0, -- since 1.8.5
    w_op INTEGER DEFAULT 0, -- since 1.8.5
    w_opg INTEGER DEFAULT 0, -- since 1.8.5
    w_bz INTEGER DEFAULT 0, -- since 1.8.5
    w_so INTEGER DEFAULT 0 -- since 1.8.5
);

CREATE TABLE t_obrot_stada (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_info INTEGER,
    id_year INTEGER,
    id_type_animal INTEGER,
    stan_na_pocz INTEGER,
    pr_z_ur INTEGER,
    pr_z_przek INTEGER,
    pr_z_zakup INTEGER,
    pr_razem INTEGER,
    roz_przek INTEGER,
    roz_sprzed INTEGER,
    roz_pad INTEGER,
    roz_razem INTEGER,
    stan_na_kon INTEGER,
    przelotow REAL,
    Il_mies_grup REAL,
    stan_sr REAL,
    col_DJP REAL,
    gl_ob_col_sr REAL,
    pl_ob_col_sr REAL,
    bz_col_sr REAL,
    so_col_sr REAL,
    gl_ob_prod_og REAL,
    gl_ob_og_v_naw REAL,
    gl_ob_sr_zaw REAL,
    pl_ob_prod_og REAL,
    pl_ob_og_v_naw REAL,
    pl_ob_sr_zaw REAL,
    pl_ob_g_prod_og REAL,
    pl_ob_g_og_v_naw REAL,
    pl_ob_g_sr_zaw REAL,
    bz_prod_og REAL,
    bz_og_v_naw REAL,
    bz_sr_zaw REAL,
    so_prod_og REAL,
    so_og_v_naw REAL,
    so_sr_zaw REAL,
    w_og INTEGER DEFAULT 0, -- since 1.8.5
    w_op INTEGER DEFAULT 0, -- since 1.8.5
    w_opg INTEGER DEFAULT 0, -- since 1.8.5
    w_bz INTEGER DEFAULT 0, -- since 1.8.5
    w_so INTEGER DEFAULT 0 -- since 1.8.5
);

-- Working table of the herd import, shared by all farms.
CREATE TABLE t_obrot_stada_2 (
    nom_ident TEXT,
    id_year INTEGER,
    id_info INTEGER,
    id_type_animal INTEGER,
    stan_na_pocz INTEGER,
    pr_z_przek INTEGER,
    pr_z_zakup INTEGER,
    pr_razem INTEGER,
    roz_przek INTEGER,
    roz_sprzed INTEGER,
    roz_razem INTEGER,
    stan_na_kon INTEGER,
    Il_mies_grup REAL,
    przelotow REAL,
    stan_sr REAL,
    col_DJP REAL
);

-- Animal-register lines of the herd import; dates as yyyy-mm-dd.
CREATE TABLE List_os_3 (
    num_dz TEXT,
    nm_pr TEXT,
    num_ident TEXT,
    Gatunek TEXT,
    data_p TEXT,
    data_w TEXT,
    Pl TEXT,
    Rasa TEXT,
    Data_r TEXT,
    id_info INTEGER,
    id_year INTEGER
);

CREATE TABLE t_natural_fert (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT
);

CREATE TABLE t_group_ob_przed (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    N_coef REAL,
    P2O5_coef REAL,
    K2O_coef REAL,
    MgO REAL
);

CREATE TABLE t_term (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name_term TEXT
);

-- The farm's natural fertilizers per year. `id` is the kind code other tables refer to.
CREATE TABLE t_list_natural (
    id_1 INTEGER PRIMARY KEY AUTOINCREMENT,
    id INTEGER NOT NULL,
    id_info INTEGER,
    id_year INTEGER,
    name TEXT,
    col_natural REAL,
    col_azot REAL,
    col_Azot_tn REAL,
    J REAL,
    W REAL,
    col_P2O5 REAL,
    col_K2O REAL,
    col_Mg REAL,
    col_CaO REAL DEFAULT 0, -- since 1.6
    id_natural_fert INTEGER,
    id_group_ob_przed INTEGER,
    id_term INTEGER DEFAULT 0, -- since 1.8.10
    id_type INTEGER DEFAULT 0, -- since 1.8.10
    chk_zakup INTEGER DEFAULT 0,
    chk_add INTEGER DEFAULT 0,
    col_inv REAL,
    col_p REAL,
    saldo REAL,
    Proc_saldo REAL
);

-- Catalogue of natural fertilizers by kind code.
CREATE TABLE t_list_natural_sprav (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    N REAL,
    P REAL,
    K2O REAL,
    MgO REAL,
    Ca REAL DEFAULT 0, -- since 1.6
    El_1 REAL DEFAULT 0, -- since 1.6
    El_2 REAL DEFAULT 0, -- since 1.6
    El_3 REAL DEFAULT 0, -- since 1.6
    id_natural_fert INTEGER,
    id_group_ob_przed INTEGER,
    id_term INTEGER,
    id_group_animals INTEGER,
    id_type INTEGER
);

-- Components of one mixed fertilizer while its contents are averaged; `id` holds a kind code.
-- table since 1.7
CREATE TABLE t_natural_calc_hl (
    id INTEGER NOT NULL PRIMARY KEY,
    name TEXT,
    col REAL,
    id_type INTEGER,
    N REAL
);

-- Storage questionnaire and results, one row per farm and year.
-- table since 1.5.1
CREATE TABLE t_plita_obornika (
    id INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
    chk_1 INTEGER,
    chk_2 INTEGER,
    chk_3 INTEGER,
    chk_4 INTEGER,
    chk_5 INTEGER,
    chk_6 INTEGER,
    chk_7 INTEGER,
    chk_8 INTEGER,
    chk_9 INTEGER,
    chk_10 INTEGER,
    G1 REAL,
    G2 REAL,
    G3 REAL,
    H1 REAL,
    H2 REAL,
    H3 REAL,
    U1 REAL,
    U2 REAL,
    U3 REAL,
    W REAL,
    T_1 TEXT,
    T_2 TEXT,
    T_3 TEXT,
    T_4 TEXT,
    T_5 TEXT,
    id_info INTEGER,
    id_year INTEGER,
    R_1 REAL,
    R_2 REAL,
    R_3 REAL,
    R_4 REAL,
    R_5 REAL,
    X1_1 REAL DEFAULT 0.00,
    X1_2 REAL DEFAULT 0.00,
    X1_3 REAL DEFAULT 0.00,
    X1_4 REAL DEFAULT 0.00,
    X1_5 REAL DEFAULT 0.00,
    X1_6 REAL DEFAULT 0.00,
    X1_7 REAL DEFAULT 0.00,
    X1_8 REAL DEFAULT 0.00,
    X1_9 REAL DEFAULT 0.00,
    X1_10 REAL DEFAULT 0.00,
    X1_11 REAL DEFAULT 0.00,
    X1_12 REAL DEFAULT 0.00,
    X1_13 REAL DEFAULT 0.00,
    X1_14 REAL DEFAULT 0.00,
    X1_15 REAL DEFAULT 0.00,
    X_16 REAL DEFAULT 0.0, -- since 1.8.7
    X_17 REAL DEFAULT 0.0, -- since 1.8.7
    X_18 REAL DEFAULT 0.0 -- since 1.8.7
);

CREATE TABLE t_container_volume_coef (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    coef_PO REAL,
    coef_ZnGke REAL,
    coef_ZnGce REAL,
    coef_ZnGke_drob REAL,
    A REAL,
    B REAL,
    C REAL,
    D REAL,
    E REAL,
    F REAL
);

CREATE TABLE t_contract (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_info INTEGER,
    id_year INTEGER,
    nom_contract TEXT,
    data_contract TEXT,
    ident_saller TEXT,
    ident_client TEXT,
    name_client TEXT,
    adr_client TEXT,
    way_sale TEXT,
    type_contract INTEGER,
    sale REAL
);

CREATE TABLE t_contract_detail (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_contract INTEGER,
    id_year INTEGER,
    id_naw INTEGER,
    col_naw REAL,
    col_N REAL,
    col_naw_j REAL,
    col_naw_w REAL,
    sale_data_beg TEXT,
    sale_data_end TEXT
);

------------------------------------------------------------------------------------------------
-- Crops, soils, plan and mineral fertilizers
------------------------------------------------------------------------------------------------

-- Crops; ids are set explicitly.
CREATE TABLE t_culture (
    id INTEGER NOT NULL PRIMARY KEY,
    uprawa TEXT,
    max_daw_n_m REAL,
    max_daw_m REAL,
    pobr_skladnik REAL,
    max_plon REAL,
    redukcja REAL,
    id_group_cultur INTEGER,
    id_group_culture_all INTEGER,
    id_bob INTEGER,
    CaO_coef REAL,
    P2O5_coef REAL,
    K2O_coef REAL,
    MgO_coef REAL,
    id_year INTEGER
);

CREATE TABLE t_group_culture (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT
);

CREATE TABLE t_group_culture_all (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    N REAL,
    P2O5 REAL,
    K2O REAL,
    MgO REAL
);

CREATE TABLE t_type_plant (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    res REAL
);

CREATE TABLE t_soil_category (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    res REAL,
    coef_n REAL,
    coef_P2O5 REAL,
    coef_K2O REAL,
    coef_MgO REAL,
    coef_CaO REAL,
    coef_calc REAL
);

CREATE TABLE t_content_comp (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    res REAL,
    P2O5_coef REAL,
    K2O_coef REAL,
    MgO_g_b_l REAL,
    MgO_g_l REAL,
    MgO_g_s REAL,
    MgO_g_c REAL,
    MgO_g_o REAL
);

CREATE TABLE t_type_acidity (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    res REAL,
    g_b_l REAL,
    g_l REAL,
    g_s REAL,
    g_c REAL,
    g_org REAL
);

CREATE TABLE t_quantity_n_after_legumes (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT,
    quantity INTEGER
);

CREATE TABLE t_max_n_all (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_group_cult INTEGER,
    name TEXT,
    max_n_mineral_natur REAL,
    max_n_natur REAL,
    unit_n REAL,
    max_res REAL
);

CREATE TABLE t_cultur (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    coef REAL,
    coef_j_oz REAL
);

-- Nitrogen equivalents of natural fertilizers by source and term.
CREATE TABLE t_nitr_fert_by_time (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name_ist_nitr TEXT,
    id_natural_fert INTEGER,
    term_autumn_Ob REAL,
    term_autumn_G_P_Od REAL,
    term_autumn_Gn REAL,
    term_autumn_Fr_s REAL,
    term_autumn_Fr_c REAL,
    term_autumn_I REAL,
    term_spring_Ob REAL,
    term_spring_G_P_Od REAL,
    term_spring_Gn REAL,
    term_spring_Fr_s REAL,
    term_spring_Fr_c REAL,
    term_spring_I REAL
);

-- Plan parcels; the fertilization register is a second view of the same rows.
CREATE TABLE t_plan_nawozovy (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_info INTEGER,
    id_year INTEGER,
    rol_dz TEXT,
    nom_dz TEXT,
    nom_dz_2 TEXT,
    pow_h_real REAL,
    pow_h REAL,
    id_uprawa INTEGER,
    uprawa_file TEXT,
    plon_t REAL,
    id_type_plant INTEGER,
    id_kat_gleby INTEGER,
    id_z_P2O5 INTEGER,
    id_z_K2O INTEGER,
    id_z_Mg INTEGER,
    id_z_pH INTEGER,
    id_rod_przed INTEGER,
    id_ob_przed INTEGER,
    col_tn_przed REAL,
    Field_1 REAL,
    Field_2 REAL,
    Field_3 REAL,
    Field_4 REAL,
    Field_5 REAL,
    Field_6 REAL,
    Field_7 REAL,
    Field_8 REAL,
    N_bilans REAL,
    CaO_t REAL,
    P2O5_t REAL,
    K2O_t REAL,
    MgO_t REAL,
    Daw_nn_N_st REAL,
    Daw_nn_N_pl REAL,
    Daw_nn_N_all REAL,
    Daw_nm_N_all REAL,
    N_nm_rosl REAL,
    N_nn_s_rosl REAL,
    N_nn_p_rosl REAL,
    rn_p_P2O5 REAL DEFAULT 0.0, -- since 1.7.2
    rn_p_K2O REAL DEFAULT 0.0, -- since 1.7.2
    rn_p_Mg REAL DEFAULT 0.0, -- since 1.7.2
    rn_p_CaO REAL DEFAULT 0.0, -- since 1.7.2
    all_naw_doz REAL,
    dawka_naw_min REAL,
    il_naw_min REAL,
    il_naw_mineral REAL,
    pobranie_plon_kg REAL,
    zap_n_pokr REAL,
    Field_txt_1 TEXT,
    Field_txt_2 TEXT,
    Field_txt_3 TEXT,
    Field_int_1 INTEGER,
    Field_int_2 INTEGER,
    Field_int_3 INTEGER,
    Field_real_1 REAL,
    Field_real_2 REAL,
    Field_real_3 REAL
);

CREATE TABLE t_plan_nawozovy_natural_detail (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_plan_nawozovy INTEGER,
    data_add_natural TEXT,
    id_term INTEGER,
    id_naw_natural INTEGER,
    col_naw_natur_tn REAL,
    chk_full_data INTEGER,
    chk_fact_data INTEGER,
    col_naw_natur_Azot REAL,
    col_naw_natur_coef REAL,
    col_nn_s_rosl REAL
);

CREATE TABLE t_plan_nawozovy_mineral_detail (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_plan_nawozovy INTEGER,
    data_add_mineral TEXT,
    id_naw_mineral INTEGER,
    col_naw_mineral_tn_ga REAL,
    col_naw_mineral_tn_pow REAL,
    id_term INTEGER,
    chk_full_data INTEGER,
    chk_fact_data INTEGER,
    col_naw_mineral_coef REAL,
    col_nm_s_rosl REAL
);

-- The farm's mineral fertilizers per year; the potassium column is spelled K20.
CREATE TABLE t_list_mineral_nitr_fert (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    id_info INTEGER,
    id_year INTEGER,
    Name TEXT,
    N REAL,
    P2O5 REAL,
    K20 REAL,
    Mg REAL,
    CaO REAL DEFAULT 0, -- since 1.6
    col REAL,
    price REAL,
    data_buy TEXT,
    saller_name TEXT,
    Comments TEXT,
    Fertilizer_consumption REAL,
    col_inv REAL,
    saldo REAL,
    Proc_saldo REAL
);

-- Catalogue of mineral fertilizers; ids 1 to 66 belong to the program, higher ids to the user.
CREATE TABLE t_list_mineral_sprav (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT,
    N REAL,
    P2O5 REAL,
    K20 REAL,
    Mg REAL,
    CaO REAL DEFAULT 0, -- since 1.6
    Fertilizer_consumption TEXT,
    Comments TEXT
);

-- Indexes. Every farm-owned statement selects one farm and year, and the per-parcel statements
-- look doses up by parcel and natural fertilizers by their kind code within the farm and year, so
-- without these every such statement reads the whole table of all farms. An index holds no data of
-- its own: the upgrade ladder creates the missing ones in existing databases from these lines
-- (createMissingIndexes), which is why each is "IF NOT EXISTS" and on one line.
CREATE INDEX IF NOT EXISTS ix_obrot_stada_farm_year ON t_obrot_stada (id_info, id_year); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_obrot_stada_2_farm_year ON t_obrot_stada_2 (id_info, id_year); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_list_os_3_farm_year ON List_os_3 (id_info, id_year); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_list_natural_farm_year ON t_list_natural (id_info, id_year, id); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_list_mineral_farm_year ON t_list_mineral_nitr_fert (id_info, id_year); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_plita_farm_year ON t_plita_obornika (id_info, id_year); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_contract_farm_year ON t_contract (id_info, id_year); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_contract_detail_contract ON t_contract_detail (id_contract); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_plan_farm_year ON t_plan_nawozovy (id_info, id_year); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_plan_natural_detail_parcel ON t_plan_nawozovy_natural_detail (id_plan_nawozovy); -- since 1.8.14
CREATE INDEX IF NOT EXISTS ix_plan_mineral_detail_parcel ON t_plan_nawozovy_mineral_detail (id_plan_nawozovy); -- since 1.8.14
