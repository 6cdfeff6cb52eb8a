#pragma once
#include <QCheckBox>
#include <optional>

namespace tessary {

// A check box whose title has its own colour, by default the secondary label colour of the
// current palette.
class TextButton : public QCheckBox {
    Q_OBJECT
public:
    explicit TextButton(const QString& text = {}, QWidget* parent = nullptr);

    QColor textColor() const;
    void setTextColor(const QColor& color);

    // Text at half strength, the secondary label colour.
    static QColor secondaryLabelColor(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_textColor;
};

} // namespace tessary
