#pragma once
// Japanese address rows, made from ten by ten names, five places and five
// buildings: every row's postcode and block numbers differ. The merge-print
// benchmark's address job prints them; bench_mergefiles reads them as a
// Shift-JIS file.
#include <cstdio>
#include <string>

namespace addressrows {

inline std::string Postcode(int row) { // 〒150-0007
    char text[32];
    std::snprintf(text, sizeof text, "〒%03d-%04d", 150 + row % 5 * 180, row % 10000);
    return text;
}

inline std::string Place(int row) { // 東京都渋谷区神宮前1-1-8
    static const char* const kPlace[] = {"東京都渋谷区神宮前", "大阪府大阪市北区梅田",
                                         "愛知県名古屋市中区栄", "福岡県福岡市中央区天神",
                                         "北海道札幌市中央区大通西"};
    char text[96];
    std::snprintf(text, sizeof text, "%s%d-%d-%d", kPlace[row % 5], row / 100 + 1,
                  row / 10 % 10 + 1, row % 10 + 1);
    return text;
}

inline std::string Building(int row) { // 桜ビル 308号室
    static const char* const kBuilding[] = {"桜", "青葉", "富士見", "若葉", "緑ヶ丘"};
    char text[64];
    std::snprintf(text, sizeof text, "%sビル %d号室", kBuilding[row / 5 % 5],
                  (row % 9 + 1) * 100 + row % 7 + 1);
    return text;
}

inline std::string Name(int row) { // 山田 太郎 様
    static const char* const kFamily[] = {"山田", "佐藤", "鈴木", "高橋", "田中",
                                          "伊藤", "渡辺", "中村", "小林", "加藤"};
    static const char* const kGiven[] = {"太郎", "花子", "一郎", "美咲", "健太",
                                         "由美", "翔太", "陽子", "大輔", "真由美"};
    return std::string(kFamily[row % 10]) + " " + kGiven[row / 10 % 10] + " 様";
}

} // namespace addressrows
