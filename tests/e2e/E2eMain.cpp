#include "support/TestEnvironment.h"
#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    tessary::test::useTemporaryDataFolder();
    // The test itself draws nothing; only the programs it starts use the virtual display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
