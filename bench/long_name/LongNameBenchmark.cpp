// A long pasted name in the real main window: the Click of Command1 until the window has
// painted the code box with the new code, for names of 10,000, 30,000 and 100,000 Chinese
// characters (HTML code, so the code holds the encoded name twice). Beside it, paste_ms is the
// paste into Text1 until painted (mostly the font loading each new glyph once) and
// text1_repaint_ms a later repaint of Text1, as its cursor's blinking asks for. Needs a
// display (xvfb-run -a).
#include "application/Application.h"
#include "main_window/CodeBox.h"
#include "main_window/Form1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

// Varied characters, as a pasted text has.
QString ChineseName(int characters)
{
    QString name(characters, Qt::Uninitialized);
    for (int i = 0; i < characters; ++i)
        name[i] = QChar(char16_t(0x4E00 + (i * 7919) % 0x5200));
    return name;
}

// The handler's work, the repaint of the control it changed and whatever else it left for
// the window to do before it answers again.
double MsUntilPainted(QWidget& changed, const std::function<void()>& action)
{
    QElapsedTimer clock;
    clock.start();
    action();
    changed.repaint();
    QCoreApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

void GenerateWithLongName(benchmark::State& state)
{
    const int characters = int(state.range(0));
    Form1 form(QStringLiteral(CORVELLA_PROGRAM_FOLDER));
    form.show();
    QCoreApplication::processEvents();
    auto* text1 = form.findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* text3 = form.findChild<CodeBox*>(QStringLiteral("Text3"));
    auto* command1 = form.findChild<QPushButton*>(QStringLiteral("Command1"));
    const QString name = ChineseName(characters);
    const double pasteMs = MsUntilPainted(*text1, [&] { text1->setText(name); });
    if (text1->text() != name) {
        state.SkipWithError("Text1 cut the name");
        return;
    }
    qsizetype codeLength = 0;
    for (auto _ : state) {
        const double ms = MsUntilPainted(*text3, [&] { command1->click(); });
        state.SetIterationTime(ms / 1000);
        codeLength = text3->text().size();
    }
    // Each character takes nine units, %XX%XX%XX, in each of the two addresses.
    if (codeLength < 18 * qsizetype(characters))
        state.SkipWithError("the code does not hold the whole name");
    state.counters["paste_ms"] = pasteMs;
    state.counters["text1_repaint_ms"] = MsUntilPainted(*text1, [] {});
    state.counters["code_units"] = double(codeLength);
}

} // namespace

BENCHMARK(GenerateWithLongName)
    ->ArgName("characters")
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char* argv[])
{
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
