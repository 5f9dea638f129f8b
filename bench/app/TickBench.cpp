// The cost of one tick of the running main window (a fall step, and now and
// then a landing with a new brick), at size 1 and at the largest size.
#include "support/ProgramFixture.h"

#include "app/Main.h"
#include "platform/Globals.h"
#include "program/ProgramWindows.h"
#include "base/Random.h"
#include "render/GraphBrikkaUnit.h"
#include "tools/Options.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

void Tick(benchmark::State& state, bool largest) {
    TProgramFixture fixture;
    if (!fixture.CreateWindows()) {
        state.SkipWithError("start-up failed");
        return;
    }
    FillChampionsTable(4000000000u);
    OptionsForm->SoundCB->setChecked(false);
    TMainForm* w = MainForm;
    if (largest) {
        w->SizeUpDown->SetPosition(w->Game->SizeCount);
        w->SizeUpDownMouseUp();
    }
    w->show();
    RandSeed(1);
    w->StartTBClick();
    for (auto _ : state) {
        w->Timer1Timer();
        if (!GameRunning) {
            state.PauseTiming();
            w->StartTBClick();
            state.ResumeTiming();
        }
    }
    w->Timer1->stop();
    state.counters["cell"] = w->Game->CellSize;
}

}  // namespace

BENCHMARK_CAPTURE(Tick, size_1, false);
BENCHMARK_CAPTURE(Tick, largest_size, true);

int main(int argc, char* argv[]) {
    PrepareHeadlessEnvironment();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
