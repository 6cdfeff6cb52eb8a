#pragma once
#include <QPointer>
#include <QWidget>

class QTimer;

namespace tessary {

class SceneRegistry;
class TemplateEditorViewController;
class TemplateSelectorViewController;

// The template editor's window: the strip of templates above the editor. Its frame comes back
// from "TemplateEditorWindowFrame" when it is made and is saved there after every move and resize.
class TemplateEditorWindowController : public QWidget {
    Q_OBJECT
public:
    static constexpr int saveDelayMilliseconds = 400;

    explicit TemplateEditorWindowController(QWidget* parent = nullptr);

    TemplateSelectorViewController* selectorViewController() const { return m_selector; }
    TemplateEditorViewController* editorViewController() const { return m_editor; }
    void saveFrame();
    QTimer* frameSaveTimer() const { return m_saveTimer; }

protected:
    bool event(QEvent* event) override;

private:
    TemplateSelectorViewController* m_selector;
    TemplateEditorViewController* m_editor;
    QTimer* m_saveTimer;
};

// Makes the window the application opens from Window ▸ Invoice Template Editor.
void registerTemplateEditorWindowScene(SceneRegistry& registry);

} // namespace tessary
