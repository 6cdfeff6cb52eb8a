#include "app/SplitViewAutosave.h"
#include "platform/UserDefaults.h"
#include <QSplitter>

namespace tessary {

void SplitViewAutosave::attach(QSplitter* splitter, const QString& key)
{
    restore(splitter, key);
    QObject::connect(splitter, &QSplitter::splitterMoved, splitter, [splitter, key] { save(splitter, key); });
}

void SplitViewAutosave::save(const QSplitter* splitter, const QString& key)
{
    UserDefaults::standard().setData(key, splitter->saveState());
}

bool SplitViewAutosave::restore(QSplitter* splitter, const QString& key)
{
    const auto bytes = UserDefaults::standard().dataForKey(key);
    return bytes && splitter->restoreState(*bytes);
}

void SplitViewAutosave::saveFrame(const QWidget* window, const QString& key)
{
    UserDefaults::standard().setData(key, window->saveGeometry());
}

bool SplitViewAutosave::restoreFrame(QWidget* window, const QString& key)
{
    const auto bytes = UserDefaults::standard().dataForKey(key);
    return bytes && window->restoreGeometry(*bytes);
}

} // namespace tessary
