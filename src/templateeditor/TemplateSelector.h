#pragma once
#include <optional>

class QWidget;

namespace tessary {

class TemplateEditorViewController;

// A tile's place in the selector: section 0 the built-in templates, section 1 the user's.
struct TemplateIndexPath {
    int section = 0;
    int item = 0;
    friend bool operator==(const TemplateIndexPath&, const TemplateIndexPath&) = default;
};

// What the editor host asks of the template selector strip it embeds.
class TemplateSelector {
public:
    virtual ~TemplateSelector() = default;
    // The strip itself; the host puts it in its selector place and owns it from then on.
    virtual QWidget* view() = 0;
    // The host that shows the templates the user opens (null when it goes).
    virtual void setTemplateEditorViewController(TemplateEditorViewController* host) = 0;
    // The right-clicked tile, else a selected one; none when there is neither.
    virtual std::optional<TemplateIndexPath> targetIndexPath() const = 0;
    // Asks the user, then deletes the user template at that index of section 1.
    virtual void confirmDeleteTemplate(int item) = 0;
};

} // namespace tessary
