#pragma once
// Day numbers of the proleptic Gregorian calendar (the Julian day number), by
// the integer method of Fliegel and Van Flandern. Months and days count from 0
// on both sides; a day outside its month simply counts on into the next or
// back into the previous one, which is how dates get normalised.
template <typename T> class julianday {
public:
    julianday() = default;
    explicit julianday(T day) : m_day(day) {}
    virtual ~julianday() = default;

    void FromDate(T year, T month, T day) {
        T m = month + 1;
        T d = day + 1;
        T a = (m - 14) / 12;
        m_day = (1461 * (year + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
                (3 * ((year + 4900 + a) / 100)) / 4 + d - 32075;
    }

    void ToDate(T& year, T& month, T& day) const {
        T l = m_day + 68569;
        T n = (4 * l) / 146097;
        l = l - (146097 * n + 3) / 4;
        T i = (4000 * (l + 1)) / 1461001;
        l = l - (1461 * i) / 4 + 31;
        T j = (80 * l) / 2447;
        day = l - (2447 * j) / 80 - 1;
        l = j / 11;
        month = j + 2 - 12 * l - 1;
        year = 100 * (n - 49) + i + l;
    }

    T GetDay() const { return m_day; }
    void SetDay(T day) { m_day = day; }

private:
    T m_day = 0;
};
