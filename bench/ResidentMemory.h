#pragma once
// The resident memory of this process, from the kernel's status of it.
#include <cstdio>

// In kB; 0 where the kernel does not say.
inline long ResidentKB()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
    std::fclose(f);
    return kb;
}
