// The main of the test programs whose code draws widgets (figures, saved
// runs, the window): they need a QApplication, never a display. Without a
// platform chosen the offscreen one is used (this also covers CTest's test
// discovery, which runs the programs outside the test environment).
#include <QApplication>
#include <QByteArray>
#include <cstdio>

#include <gtest/gtest.h>

namespace {
// The offscreen platform reports every window feature it lacks; keep the
// test output readable.
void quiet_platform(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
    if (msg.startsWith(QLatin1String("This plugin does not support"))) return;
    fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, msg)));
}
}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quiet_platform);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
