#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace tessary {

// Undo and redo of one window's changes. An action registered while an undo runs becomes the
// redo; one registered while a redo runs becomes the next undo; any other registration clears the
// redo stack. Each registration is its own entry: nothing is grouped. The actions decide about
// beeping; an undo that registers nothing simply leaves no redo.
class UndoManager : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    explicit UndoManager(QObject* parent = nullptr);

    // target identifies the entries for removeAllActions(target); it is never dereferenced.
    void registerUndo(const void* target, Action action);
    // Names the entry registered last (outside an undo or redo: the top undo entry).
    void setActionName(const QString& name);

    bool canUndo() const { return !m_undoStack.empty(); }
    bool canRedo() const { return !m_redoStack.empty(); }
    QString undoActionName() const;
    QString redoActionName() const;
    // "Undo", or "Undo " followed by the action name.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;

    void undo();
    void redo();
    bool isUndoing() const { return m_state == State::Undoing; }
    bool isRedoing() const { return m_state == State::Redoing; }

    void removeAllActions();
    void removeAllActions(const void* target);

signals:
    // After every registration, naming, undo, redo and removal.
    void changed();

private:
    struct Entry {
        const void* target;
        Action action;
        QString name;
    };
    enum class State { Idle, Undoing, Redoing };

    void run(std::vector<Entry>& from, State state);

    std::vector<Entry> m_undoStack;
    std::vector<Entry> m_redoStack;
    State m_state = State::Idle;
    // The stack that received the last registration of the running operation, if any.
    std::vector<Entry>* m_lastRegistered = nullptr;
};

} // namespace tessary
