// Runs a program and reports what it cost, as the system counted it for that one process:
// "EXIT CPU-SECONDS PEAK-KIB" on descriptor 3 (EXIT -1 when it did not end by itself).
//
// A program started straight from a large process would carry that process's peak memory: Linux
// keeps the high-water mark of the memory an exec replaces. Started from this small program it
// carries only this one's.

#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 127;
    const pid_t child = fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        close(3);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 127;
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    FILE* report = fdopen(3, "w");
    if (!report)
        return 127;
    std::fprintf(report, "%d %.6f %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1, cpu,
                 usage.ru_maxrss);
    return std::fclose(report) == 0 ? 0 : 127;
}
