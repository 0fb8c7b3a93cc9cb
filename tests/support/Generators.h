#pragma once
// Seeds for the standing generators: a fixed sample in the normal suite, as many as
// KORVELO_GENERATOR_RUNS names when a long run is started by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

inline unsigned GeneratorRuns(unsigned sample)
{
    const char* v = std::getenv("KORVELO_GENERATOR_RUNS");
    if (!v || !*v) return sample;
    const unsigned long n = std::strtoul(v, nullptr, 10);
    return n > 0 ? unsigned(n) : sample;
}

// A small generator of its own (xorshift), the same on every platform for a seed.
class TRandom {
public:
    explicit TRandom(unsigned seed) : s_(seed * 2654435761u + 0x9E3779B9u) { Next(); }
    unsigned Next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    int Below(int n) { return n <= 0 ? 0 : int(Next() % unsigned(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T, std::size_t N>
    const T& Pick(const T (&a)[N])
    {
        return a[std::size_t(Below(int(N)))];
    }

private:
    unsigned s_;
};

// A failed session's first line (what it ran on) and its last steps, one line for a list.
inline std::string LastSteps(const std::string& fault, std::size_t steps = 2)
{
    std::vector<std::string> lines;
    std::istringstream in(fault);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (lines.empty()) return fault;
    std::string out = lines.front();
    for (std::size_t i = lines.size() > steps + 1 ? lines.size() - steps - 1 : 1; i < lines.size(); ++i) out += " |" + lines[i];
    return out;
}

// Runs session(seed) for each of runs seeds; a session answers what went wrong, empty when
// nothing did. The first three failures are reported whole, the others by their last steps
// when KORVELO_GENERATOR_TAILS is set. Answers the number of sessions that failed.
template <class Session>
int RunSessions(unsigned runs, Session session)
{
    int failed = 0;
    for (unsigned seed = 0; seed < runs; ++seed) {
        const std::string fault = session(seed);
        if (fault.empty()) continue;
        if (++failed <= 3) ADD_FAILURE() << fault;
        else if (std::getenv("KORVELO_GENERATOR_TAILS")) std::printf("%s\n", LastSteps(fault).c_str());
    }
    return failed;
}

}  // namespace testsupport
