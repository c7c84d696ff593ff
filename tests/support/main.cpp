#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("RivantaTests"));
    ::testing::InitGoogleTest(&argc, argv);
    // The server run needs the server that scripts/test.sh starts; without one it is skipped.
    if (qEnvironmentVariable("RIVANTA_TEST_BACKEND") == QStringLiteral("postgres") &&
        qEnvironmentVariableIsEmpty("RIVANTA_TEST_PG_SERVER")) {
        std::fprintf(stderr, "No PostgreSQL server named (RIVANTA_TEST_PG_SERVER): skipped.\n");
        return 77;
    }
    return RUN_ALL_TESTS();
}
