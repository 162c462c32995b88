#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

// The p-quantile (0..1) of a sample; 0 for an empty one.
inline double percentil(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// n runs of f(i) timed one by one (milliseconds) and as a whole (seconds).
struct Tempos
{
    std::vector<double> ms;
    double segundos = 0;

    static Tempos mede(int n, const std::function<void(int)> &f)
    {
        Tempos t;
        t.ms.reserve(size_t(n));
        QElapsedTimer total;
        total.start();
        for (int i = 0; i < n; ++i) {
            QElapsedTimer um;
            um.start();
            f(i);
            t.ms.push_back(double(um.nsecsElapsed()) / 1e6);
        }
        t.segundos = double(total.nsecsElapsed()) / 1e9;
        return t;
    }
};
