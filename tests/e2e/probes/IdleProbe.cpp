// Prints the system's seconds since the last input, as the application's idle check sees them.
#include "platform/IdleTimeSource.h"
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    auto source = tessary::IdleTimeSource::system();
    const std::optional<double> seconds = source->secondsSinceLastInput();
    if (!seconds)
        return 1;
    std::printf("%.3f\n", *seconds);
    return 0;
}
