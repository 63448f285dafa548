// The figures are widgets, so their tests need a QApplication. They never need
// a display: without a platform chosen, the offscreen one is used (this also
// covers CTest's test discovery, which runs the binary outside the test
// environment).
#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
