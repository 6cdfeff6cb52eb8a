#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/PanelTextField.h"
#include "controls/SystemVersion.h"
#include "support/ContrastRatio.h"
#include <QApplication>
#include <QGroupBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tessary;

TEST(PanelTextField, GeometryByVersion)
{
    struct Case {
        int version;
        QRectF field;
    };
    const QRectF frame(10, 20, 100, 22);
    const Case cases[] = {
        {14, {11, 19, 98, 24}},
        {26, {11, 19, 98, 24}},
        {13, {11, 20, 98, 22}},
    };
    for (const Case& c : cases) {
        SystemVersion::setMajor(c.version);
        EXPECT_EQ(PanelTextField::fieldRect(frame), c.field) << c.version;
        EXPECT_EQ(PanelTextField::innerRect(frame), c.field.adjusted(1, 1, -1, -1)) << c.version;
        EXPECT_EQ(PanelTextField::textRect(frame), QRectF(16, 24, 88, 14));

        // The widget holds the whole field.
        PanelTextField field;
        field.resize(100, c.version >= 14 ? 24 : 22);
        EXPECT_EQ(PanelTextField::fieldRect(field.frame()), QRectF(1, 0, 98, field.height())) << c.version;
    }
    SystemVersion::setMajor(14);
    EXPECT_EQ(PanelTextField::cellSize({50, 16}), QSizeF(62, 24));
}

namespace {

struct FieldLook {
    QColor pane, body, text;
};

// A field drawn on a pane of the given palette inside a window of the application's palette.
FieldLook renderField(const QPalette& panePalette, bool enabled, bool readOnly = false)
{
    QWidget pane;
    pane.setPalette(panePalette);
    pane.setAutoFillBackground(true);
    pane.resize(220, 40);
    auto* field = new PanelTextField(&pane);
    field->setGeometry(10, 8, 200, 24);
    field->setFocusPolicy(Qt::NoFocus); // no focus ring over the rim
    field->setText(QStringLiteral("WWWW"));
    field->setEnabled(enabled);
    field->setReadOnly(readOnly);
    pane.show();
    QApplication::processEvents();
    const QImage image = pane.grab().toImage();
    FieldLook look{image.pixelColor(3, 20), image.pixelColor(190, 20), {}};
    // The glyph pixel furthest from the body is the text's colour.
    double best = 0;
    for (int y = 12; y < 28; ++y)
        for (int x = 16; x < 80; ++x) {
            const double c = test::contrastRatio(image.pixelColor(x, y), look.body);
            if (c > best) {
                best = c;
                look.text = image.pixelColor(x, y);
            }
        }
    return look;
}

} // namespace

TEST(PanelTextField, EditableFieldsReadAsFieldsAndDisabledOnesAsDisabledInEveryLook)
{
    const QPalette original = QApplication::palette();
    struct Case {
        const char* name;
        bool darkApplication, darkPane;
    };
    // The job panes are dark in a light window too.
    const Case cases[] = {{"light", false, false}, {"dark", true, true}, {"dark pane, light window", false, true}};
    for (const Case& c : cases) {
        QApplication::setPalette(c.darkApplication ? Appearance::darkPalette() : Appearance::lightPalette());
        const QPalette panePalette = c.darkPane ? Appearance::darkPalette() : Appearance::lightPalette();
        const FieldLook editable = renderField(panePalette, true);
        const FieldLook disabled = renderField(panePalette, false);
        const FieldLook readOnly = renderField(panePalette, true, true);

        const double editableText = test::contrastRatio(editable.text, editable.body);
        const double disabledText = test::contrastRatio(disabled.text, disabled.body);
        EXPECT_GE(editableText, 4.5) << c.name;
        EXPECT_LT(disabledText, editableText / 2) << c.name;
        // An editable body stands off the pane, lighter in the light look and darker in the dark;
        // one that cannot be edited stays close to the pane.
        const double editableBody = test::contrastRatio(editable.body, editable.pane);
        EXPECT_GT(editableBody, 1.15) << c.name;
        EXPECT_GT(editableBody, test::contrastRatio(disabled.body, disabled.pane) + 0.05) << c.name;
        EXPECT_EQ(editable.body.lightness() > editable.pane.lightness(), !c.darkPane) << c.name;
        EXPECT_EQ(readOnly.body, disabled.body) << c.name;
    }
    QApplication::setPalette(original);
    QApplication::processEvents();
}

namespace {

// Counts its paints, to see which fields a redisplay reaches.
template <class Base> class Counted : public Base {
public:
    using Base::Base;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        Base::paintEvent(event);
    }
};

} // namespace

TEST(PanelTextField, RedisplayReachesNestedFieldsOnly)
{
    QWidget pane;
    auto* layout = new QVBoxLayout(&pane);
    auto* direct = new Counted<PanelTextField>;
    auto* box = new QGroupBox("Rates");
    auto* boxLayout = new QVBoxLayout(box);
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    auto* nested = new Counted<PanelTextField>;
    auto* plain = new Counted<QLineEdit>;
    innerLayout->addWidget(nested);
    boxLayout->addWidget(inner);
    layout->addWidget(direct);
    layout->addWidget(box);
    layout->addWidget(plain);
    pane.show();
    QApplication::processEvents();
    const int directBefore = direct->paints;
    const int nestedBefore = nested->paints;
    const int plainBefore = plain->paints;

    std::function<void()> handler = redisplayPanelTextFieldsHandler(&pane);
    handler();
    QApplication::processEvents();
    EXPECT_GT(direct->paints, directBefore);
    EXPECT_GT(nested->paints, nestedBefore);
    EXPECT_EQ(plain->paints, plainBefore);

    // A handler whose view is gone does nothing.
    auto* gone = new QWidget;
    std::function<void()> stale = redisplayPanelTextFieldsHandler(gone);
    delete gone;
    stale();
}
