#pragma once
#include <QWidget>

class QLabel;

namespace tessary::import {

// The progress sheet of both import runs: a gear and a line of text. The run blocks the main
// thread, so the gear stands still; the sheet is painted once before the run starts.
class ImportViewController : public QWidget {
    Q_OBJECT
public:
    explicit ImportViewController(QWidget* parent = nullptr);

    QLabel* importGearImageView() const { return m_gear; }

private:
    QLabel* m_gear;
};

} // namespace tessary::import
