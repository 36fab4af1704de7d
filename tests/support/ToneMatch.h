// How closely recorded samples follow a sine tone: for the tests that send a tone through a
// microphone driver and read back what a speaker driver wrote.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tonematch {

// The best normalised correlation of out[from, from + count) at rate with a sine of hertz, over one
// period of lags; -1 for silence.
inline double ToneCorrelation(const std::vector<float>& out, std::size_t from, std::size_t count,
                              double hertz, int rate) {
    constexpr double kPi = 3.14159265358979323846;
    double best = -1.0;
    const int period = static_cast<int>(rate / hertz) + 1;
    for (int lag = 0; lag < period; ++lag) {
        double dot = 0.0, a = 0.0, b = 0.0;
        for (std::size_t i = 0; i < count; ++i) {
            const double x = out[from + i];
            const double y = std::sin(2.0 * kPi * hertz * static_cast<double>(i + lag) / rate);
            dot += x * y;
            a += x * x;
            b += y * y;
        }
        if (a > 0.0) best = std::max(best, dot / std::sqrt(a * b));
    }
    return best;
}

struct Windows {
    int matching = 0;
    int total = 0;
};

// Tenth-second windows over [from, to): how many follow the tone (correlation above 0.8) and not
// the same tone at twice the speed (below 0.5).
inline Windows ToneWindows(const std::vector<float>& out, std::size_t from, std::size_t to, double hertz,
                           int rate) {
    Windows windows;
    const std::size_t length = static_cast<std::size_t>(rate / 10);
    for (std::size_t at = from; at + length <= std::min(to, out.size()); at += length, ++windows.total) {
        if (ToneCorrelation(out, at, length, hertz, rate) > 0.8 &&
            ToneCorrelation(out, at, length, 2 * hertz, rate) < 0.5)
            ++windows.matching;
    }
    return windows;
}

// The tenth-second windows over the second after the first sample at or above a hundredth of full
// scale, leaving out the first window (the voice's onset); none when less than a second sounded.
inline Windows SecondAfterOnset(const std::vector<float>& out, double hertz, int rate) {
    std::size_t start = 0;
    while (start < out.size() && std::fabs(out[start]) < 0.01) ++start;
    if (start + static_cast<std::size_t>(rate) >= out.size()) return Windows();
    return ToneWindows(out, start + static_cast<std::size_t>(rate / 10),
                       start + static_cast<std::size_t>(rate), hertz, rate);
}

}  // namespace tonematch
