/*
 * Compares CompactComboBox with a plain QComboBox under the minimum contents length policy, which
 * serves as the reference for size hints and pixels. Both get the same host, entries and state in
 * each case. The compact one must also put off building its list view until someone asks for it,
 * so the order of the last checks matters.
 */
#include "controls/Appearance.h"
#include "controls/CompactComboBox.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

using namespace tessary;

TEST(CompactComboBox, SizedAndDrawnAsQtsMinimumLengthPolicyWithoutBuildingItsList)
{
    struct Case {
        const char* name;
        int characters;
        // Zero keeps the host's default font; other sizes are set on the host and reach both boxes
        // by inheritance.
        int pointSize;
        QStringList items;
        bool withIcon;
        bool enabled;
        bool dark;
    };
    const QStringList fonts = {QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Sans Narrow Bold Oblique Extended"),
                               QStringLiteral("C059")};
    const Case cases[] = {
        {"empty", 8, 0, {}, false, true, false},
        {"long entries", 8, 0, fonts, false, true, false},
        {"large font", 8, 22, fonts, false, true, true},
        {"small font, disabled", 12, 7, fonts, false, false, false},
        {"entries with icons", 5, 0, fonts, true, true, true},
    };
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.setPalette(c.dark ? Appearance::darkPalette() : QApplication::palette());
        if (c.pointSize) {
            QFont font = host.font();
            font.setPointSize(c.pointSize);
            host.setFont(font);
        }
        QComboBox qt(&host);
        qt.setMinimumContentsLength(c.characters);
        qt.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        CompactComboBox compact(c.characters, &host);
        // The cast gives both pointers one type, which the braced list needs.
        for (QComboBox* popup : {&qt, static_cast<QComboBox*>(&compact)}) {
            for (const QString& item : c.items)
                c.withIcon ? popup->addItem(QIcon(icon), item) : popup->addItem(item);
            // An empty list gives index -1, which means no current entry.
            popup->setCurrentIndex(c.items.size() - 1);
            popup->setEnabled(c.enabled);
        }
        EXPECT_EQ(compact.sizeHint(), qt.sizeHint());
        EXPECT_EQ(compact.minimumSizeHint(), qt.minimumSizeHint());
        compact.resize(compact.sizeHint());
        qt.resize(qt.sizeHint());
        EXPECT_EQ(compact.grab().toImage(), qt.grab().toImage());
        // Has to come before view(), because asking for the view is what creates it. Coming after
        // the hints and the grab, it also shows that neither measuring nor painting builds the
        // list.
        EXPECT_TRUE(compact.findChildren<QAbstractItemView*>().isEmpty()) << "the list waits until it opens";
        ASSERT_NE(compact.view(), nullptr);
        // A view made this late must still show the entries added earlier, so it has to be
        // attached to the box's own model.
        EXPECT_EQ(compact.view()->model(), compact.model());
    }
}
