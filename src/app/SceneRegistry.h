#pragma once
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace tessary {

// Makers of the named scenes (storyboard, identifier): each call makes a new widget. The
// executable registers every library's scenes at start-up; a scene nobody registered cannot be
// loaded, and create() gives null.
class SceneRegistry {
public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    static SceneRegistry& shared();

    void registerScene(const QString& storyboard, const QString& identifier, Factory factory);
    // A storyboard's initial scene is registered under an empty identifier.
    bool hasScene(const QString& storyboard, const QString& identifier) const;
    QWidget* create(const QString& storyboard, const QString& identifier, QWidget* parent = nullptr) const;

    // A new scene of the expected type; null (and nothing left behind) when the scene is missing
    // or of another type.
    template <class T> T* createAs(const QString& storyboard, const QString& identifier, QWidget* parent = nullptr) const
    {
        QWidget* widget = create(storyboard, identifier, parent);
        T* typed = qobject_cast<T*>(widget);
        if (widget && !typed)
            delete widget;
        return typed;
    }

    // Tests: forget every registration.
    void clear() { m_factories.clear(); }

private:
    QHash<QPair<QString, QString>, Factory> m_factories;
};

} // namespace tessary
