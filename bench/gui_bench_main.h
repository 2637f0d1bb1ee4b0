#pragma once
// The entry point of the benchmarks that need widgets: offscreen unless a platform is
// named, with a QApplication around the benchmark run.
#include <benchmark/benchmark.h>

#include <QApplication>

inline int RunGuiBenchmarks(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
