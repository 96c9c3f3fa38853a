// The yardstick of the start-up benchmark: the smallest Qt widgets program that shows a main
// window, reporting its first paint the same way the program does.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

namespace {

class TMinimalWindow : public QMainWindow {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !reported_) {
            reported_ = true;
            std::printf("first-paint\n");
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return QMainWindow::event(e);
    }

private:
    bool reported_ = false;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TMinimalWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Carvelin")));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
