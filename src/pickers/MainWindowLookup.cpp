#include "MainWindowLookup.h"

namespace tessary {

namespace {
std::function<QWidget*()>& provider()
{
    static std::function<QWidget*()> value;
    return value;
}
} // namespace

void MainWindowLookup::setProvider(std::function<QWidget*()> lookup) { provider() = std::move(lookup); }

QWidget* MainWindowLookup::mainWindow() { return provider() ? provider()() : nullptr; }

} // namespace tessary
