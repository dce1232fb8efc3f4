#pragma once

#include <QCollator>
#include <QString>

#include <algorithm>
#include <vector>

namespace azotrix::ui {

// Names in Polish alphabetical order: "Ł" after "L", "Ś" after "S", "MAŁOPOLSKIE" before
// "MAZOWIECKIE", digits by value. The database orders text by its bytes, which puts every Polish
// letter after "Z", so screens order name lists with this.
QCollator polishCollator();

// Stable: items with equal names keep their order.
template <typename T, typename NameOf>
void sortByPolishName(std::vector<T>& items, NameOf nameOf)
{
    const QCollator collator = polishCollator();
    std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) {
        return collator.compare(QString::fromStdString(nameOf(a)), QString::fromStdString(nameOf(b))) < 0;
    });
}

} // namespace azotrix::ui
