#include "app/SceneRegistry.h"

namespace tessary {

SceneRegistry& SceneRegistry::shared()
{
    static SceneRegistry registry;
    return registry;
}

void SceneRegistry::registerScene(const QString& storyboard, const QString& identifier, Factory factory)
{
    m_factories.insert({storyboard, identifier}, std::move(factory));
}

bool SceneRegistry::hasScene(const QString& storyboard, const QString& identifier) const
{
    return m_factories.contains({storyboard, identifier});
}

QWidget* SceneRegistry::create(const QString& storyboard, const QString& identifier, QWidget* parent) const
{
    auto found = m_factories.constFind({storyboard, identifier});
    if (found == m_factories.constEnd() || !*found)
        return nullptr;
    return (*found)(parent);
}

} // namespace tessary
