// One MoveAndShow, RotateAndShow, DropAndShow and RemoveRowsAndShow (with a
// level change) at the largest cell size of a 1080-pixel-high screen, and
// LoadScheme plus PrepareLevelPictures. Times in microseconds.

#include <benchmark/benchmark.h>

#include "render/GraphBrikkaUnit.h"

namespace {

const QString Scheme = QStringLiteral(BRIKKAMO_SOURCE_DIR "/data/Bricks/Scheme01.brk");

// Holds a game wired to a board view and a preview view, ready to draw at a chosen cell size and
// pixel ratio.
struct TBench {
    TGraphBrikka Game;
    TPictureView Screen, Preview;

    explicit TBench(qreal ratio = 1.0) {
        Game.ComputeSizeRange(1080);
        // This is the last of SizeCount sizes spaced SizeStep apart from 12; for example,
        // SizeCount 5 and SizeStep 4 give 28.
        Game.CellSize = (Game.SizeCount - 1) * Game.SizeStep + 12;
        Game.DevicePixelRatio = ratio;
        QString author;
        Game.LoadScheme(Scheme, author);
        Game.BoardView = &Screen;
        Game.PreviewView = &Preview;
        // Ten by twenty cells plus four pixels; at a cell size of 28 that is 284 by 564.
        Screen.Size = QSize(10 * Game.CellSize + 4, 20 * Game.CellSize + 4);
        Preview.Size = QSize(74, 56);
        Game.ChangeLevel(1);
        Game.RebuildBoard();
    }

    void Deal(uint8_t shape, uint8_t column, uint8_t row) {
        Game.SetShape(shape);
        Game.SetBrickX(column);
        Game.SetBrickY(row);
        Game.ShowNewBrick();
    }

    // Resets the level as well as the board, so a run that reached a higher level starts again at
    // level 1.
    void Clear() {
        Game.ClearBoard();
        Game.ChangeLevel(1);
    }
};

// When the brick lands, the board is reset with timing paused, so only moves are measured.
void MoveAndShow(benchmark::State& state) {
    TBench b(static_cast<qreal>(state.range(0)));
    b.Deal(7, 4, 1);
    for (auto _ : state) {
        b.Game.MoveAndShow(40);
        if (b.Game.Blocked) {
            state.PauseTiming();
            b.Clear();
            b.Deal(7, 4, 1);
            state.ResumeTiming();
        }
    }
}

// The brick sits at row 8 and only turns, so the benchmark never runs out of work.
void RotateAndShow(benchmark::State& state) {
    TBench b(static_cast<qreal>(state.range(0)));
    b.Deal(7, 4, 8);
    for (auto _ : state) b.Game.RotateAndShow();
}

// The board is reset and the brick dealt at row 1 with timing paused, so only the fall and its
// drawing are timed.
void DropAndShow(benchmark::State& state) {
    TBench b(static_cast<qreal>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        b.Clear();
        b.Deal(7, 4, 1);
        state.ResumeTiming();
        b.Game.DropAndShow();
    }
}

void RemoveRowsAndShowWithLevelChange(benchmark::State& state) {
    TBench b(static_cast<qreal>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        b.Clear();
        // Rows 17 to 20 are full; rows 14 to 16 leave cells where column plus row is a multiple of
        // three empty, so they stay.
        b.Game.Lines = 6;
        // Four full rows under a ragged stack: the level rises to 2.
        for (int row = 14; row <= 20; ++row)
            for (int column = 1; column <= 10; ++column)
                b.Game.Cells[column][row] = row >= 17 || (column + row) % 3 != 0;
        b.Game.RepaintOccupied();
        // The full rows are painted and found before timing resumes, so only their removal and
        // redrawing are timed.
        b.Game.FindFullRows();
        state.ResumeTiming();
        b.Game.RemoveRowsAndShow();
    }
}

// The author name is read into a local string that is never used.
void LoadSchemeAndPrepare(benchmark::State& state) {
    TBench b;
    QString author;
    for (auto _ : state) {
        b.Game.LoadScheme(Scheme, author);
        b.Game.PrepareLevelPictures();
    }
}

}  // namespace

// The argument is the device pixel ratio.
BENCHMARK(MoveAndShow)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
// The second argument times the same work at a pixel ratio of 2.
BENCHMARK(RotateAndShow)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(DropAndShow)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(RemoveRowsAndShowWithLevelChange)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadSchemeAndPrepare)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
