#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

namespace tessary::bench {

struct OffscreenPlatform {
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

// What every benchmark program does around its own steps: Qt offscreen, as the tests run it (the
// base is made before the application object), an application object of the given kind
// (QApplication for widgets, QGuiApplication otherwise) and the benchmark library's flags read;
// on leaving, the library shut down before the application goes.
template <class Application>
class BenchmarkProgram : private OffscreenPlatform {
public:
    BenchmarkProgram(int& argc, char** argv) : m_application(argc, argv) { benchmark::Initialize(&argc, argv); }
    ~BenchmarkProgram() { benchmark::Shutdown(); }
    BenchmarkProgram(const BenchmarkProgram&) = delete;
    BenchmarkProgram& operator=(const BenchmarkProgram&) = delete;

private:
    Application m_application;
};

} // namespace tessary::bench
