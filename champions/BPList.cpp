#include "champions/BPList.h"

#include "widgets/Icons.h"
#include "platform/SoundEffects.h"
#include "base/Ansi.h"
#include "platform/FitText.h"
#include "platform/GameHost.h"
#include "platform/Platform.h"
#include "cipher/RsaLib.h"
#include "champions/ShowThread.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const char* const TypeNames[TChampionsTable::TypeCount] = {"Brikka", "Pentikka", "Heapikka"};

constexpr int Places = 10;
constexpr int ColumnWidths[4] = {20, 180, 45, 45};
// Left and right padding of every cell, in pixels.
constexpr int CellPadding = 1;

QToolButton* MakeButton(QToolBar* bar, int image, const QString& hint) {
    auto* button = new QToolButton(bar);
    button->setIcon(ImageIcon(image));
    button->setIconSize(QSize(ImageSize, ImageSize));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFixedSize(73, 25);
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}

// The width a cell of the column leaves for its text: the column less the grid
// line, the padding and the text margins the item view draws with.
int TextRoom(const QTableWidget* grid, int column) {
    const int textMargin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    return grid->columnWidth(column) - (grid->showGrid() ? 1 : 0) - 2 * (CellPadding + textMargin);
}

// The narrow score and lines columns keep their widths, so a number too wide
// for its cell is drawn condensed and, if that is not enough, smaller.
void SetFittedText(QTableWidget* grid, int row, int column, const QString& text) {
    QTableWidgetItem* item = grid->item(row, column);
    item->setText(text);
    item->setData(Qt::FontRole, QVariant());
    const int room = TextRoom(grid, column);
    const QFont font = FittedFont(grid->font(), text, room);
    if (font == grid->font()) return;
    item->setFont(font);
}

}  // namespace

TBestPlayerForm::TBestPlayerForm(QWidget* parent, const QString& fileName, bool save)
    : QDialog(parent), FileName(QFileInfo(fileName).absoluteFilePath()), Saving(save) {
    setWindowTitle(QStringLiteral("Champions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(298, 221);

    // FormCreate: a table that cannot be read is reported; play goes on with
    // what was read, the rest empty.
    try {
        if (Saving || QFileInfo::exists(FileName)) Table.Load(FileName);
    } catch (const std::exception& e) {
        Platform().ShowMessage(QString::fromUtf8(e.what()));
    }
}

TBestPlayerForm::~TBestPlayerForm() { TBPShowThread::StopAll(this); }

// The widgets are made on first showing: most runs never open the window.
void TBestPlayerForm::MakeWidgets() {
    if (StringGrid) return;
    StringGrid = new QTableWidget(TChampionsTable::SlotCount, 4, this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->setFixedSize(298, 190);
    StringGrid->horizontalHeader()->hide();
    StringGrid->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid->verticalHeader()->hide();
    StringGrid->verticalHeader()->setMinimumSectionSize(1);
    StringGrid->verticalHeader()->setDefaultSectionSize(16);
    StringGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid->setShowGrid(true);
    StringGrid->setFocusPolicy(Qt::NoFocus);
    StringGrid->setTextElideMode(Qt::ElideNone);  // a number that still does not fit is cut, never "..."
    StringGrid->setWordWrap(false);
    StringGrid->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0px %1px; }").arg(CellPadding));
    // Disabled only so it never takes the focus: the results read as usual.
    QPalette grid = StringGrid->palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::Base, QPalette::Highlight,
                      QPalette::HighlightedText})
        grid.setColor(QPalette::Disabled, role, grid.color(QPalette::Active, role));
    StringGrid->setPalette(grid);
    StringGrid->setEnabled(false);
    QFont font = StringGrid->font();
    font.setPixelSize(11);
    StringGrid->setFont(font);
    for (int r = 0; r < StringGrid->rowCount(); ++r) {
        for (int c = 0; c < StringGrid->columnCount(); ++c) {
            auto* item = new QTableWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (r == 0) item->setBackground(palette().button());
            StringGrid->setItem(r, c, item);
        }
    }

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; padding: 0px; spacing: 1px; }"));
    ToolBar->layout()->setContentsMargins(0, 0, 0, 0);
    DeleteTB = MakeButton(ToolBar, DeleteImage, QStringLiteral("Delete all results"));
    WebTB = MakeButton(ToolBar, SendImage, QStringLiteral("Send result to KORVENA site"));
    WebChampionsTB = MakeButton(ToolBar, InternetImage, QStringLiteral("Internet championship"));
    ExitTB = MakeButton(ToolBar, ExitImage, QStringLiteral("Close window"));
    WebTB->setEnabled(SendOffered);
    connect(DeleteTB, &QToolButton::clicked, this, [this] { DeleteButtonClick(); });
    connect(WebTB, &QToolButton::clicked, this, [this] { WebTBClick(); });
    connect(WebChampionsTB, &QToolButton::clicked, this, [this] { WebChampionsTBClick(); });
    connect(ExitTB, &QToolButton::clicked, this, [this] { ExitTBClick(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(StringGrid);
    layout->addWidget(ToolBar);
}

void TBestPlayerForm::setVisible(bool visible) {
    if (visible) MakeWidgets();
    QDialog::setVisible(visible);
}

TBPShowThread* TBestPlayerForm::StartShowThread() {
    return new TBPShowThread(this, [this] { ShowChampions(); });
}

void TBestPlayerForm::RecordGameResult(uint32_t Score, uint16_t Lines) {
    PlaySoundEffect(GameOverSound, true);
    const int t = GameType;
    const int pos =
        t < TChampionsTable::TypeCount ? Table.Insert(t, Score, Lines) : TChampionsTable::SlotCount;
    if (pos >= TChampionsTable::SlotCount) {
        Platform().ShowMessage(QStringLiteral("Finish!\n\rScore: ") + QString::number(Score) +
                               QStringLiteral("\n\r") + QStringLiteral("Lines: ") + QString::number(Lines));
        return;
    }

    QString name;
    if (!Platform().InputQuery(QStringLiteral("You are in ten of best!!!"),
                               QStringLiteral("Input your name:"), name))
        name.clear();
    Table.Slot(t, pos).SetName(name.isEmpty() ? QStringLiteral("Skromm") : name);

    NewEntryRow = uint8_t(pos);
    if (!SaveTable()) return;
    OfferSending(true);

    LastScore = Score;
    LastLines = Lines;
    LastGameType = GameType;
    if (ResultReceiver) ResultReceiver->TakeResult(Score, Lines, GameType);
    StartShowThread();
}

bool TBestPlayerForm::SaveTable() {
    if (!Saving) return true;
    // A table that could not be read is never written over; the player hears
    // of it once, and the results stay in memory for this run.
    if (!Table.Kept()) {
        if (!ToldNotKept)
            Platform().ShowMessage(QStringLiteral("The champions table %1 could not be read, so the results "
                                                  "of this run cannot be kept in it.")
                                       .arg(FileName));
        ToldNotKept = true;
        return true;
    }
    try {
        Table.Save(FileName);
        return true;
    } catch (const std::exception& e) {
        Platform().ShowMessage(QString::fromUtf8(e.what()));
        return false;
    }
}

void TBestPlayerForm::ShowChampions() {
    // A show thread still in its sound when the player quit comes too late.
    TGameHost* host = GameHost();
    if (isVisible() || (host && host->MainWindowClosed())) return;
    // A game started while the champions sound played waits behind the window.
    if (host) host->SuspendForSecondaryWindow();
    exec();
}

void TBestPlayerForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TBestPlayerForm::FormActivate() {
    MakeWidgets();
    QString caption = QStringLiteral("Champions of ");
    if (GameType < TChampionsTable::TypeCount)
        caption += QStringLiteral("[ ") + QLatin1String(TypeNames[GameType]) + QStringLiteral(" ]");
    setWindowTitle(caption);

    const bool typeKnown = GameType < TChampionsTable::TypeCount;
    DeleteTB->setEnabled(typeKnown && Table.Slot(GameType, 1).Occupied());
    ClearRows();
    for (int c = 0; c < 4; ++c) StringGrid->setColumnWidth(c, ColumnWidths[c]);
    StringGrid->item(0, 0)->setText(FromAnsi(QByteArray("\xB9")));  // the numero sign
    StringGrid->item(0, 1)->setText(QStringLiteral("Name:"));
    StringGrid->item(0, 2)->setText(QStringLiteral("Score:"));
    StringGrid->item(0, 3)->setText(QStringLiteral("Lines:"));
    for (int r = 1; r <= Places; ++r) StringGrid->item(r, 0)->setText(QString::number(r));
    for (int r = 1; typeKnown && r <= Places && Table.Slot(GameType, r).Occupied(); ++r) {
        const ChampionEntry& e = Table.Slot(GameType, r);
        StringGrid->item(r, 1)->setText(e.NameText());
        SetFittedText(StringGrid, r, 2, QString::number(e.Score));
        SetFittedText(StringGrid, r, 3, QString::number(e.Lines));
    }
    MarkRow(NewEntryRow != 0 ? NewEntryRow : 1);
    if (NewEntryRow == 1) PlaySoundEffect(TopPlaceSound, false);
    NewEntryRow = 0;
}

void TBestPlayerForm::ClearRows() {
    for (int r = 1; r <= Places; ++r)
        for (int c = 0; c < 4; ++c) StringGrid->item(r, c)->setText(QString());
}

// The grid never has the focus, so its current cell is painted in the
// highlight colour by hand: that is what marks the new entry.
void TBestPlayerForm::MarkRow(int row) {
    for (int r = 1; r <= Places; ++r) {
        QTableWidgetItem* place = StringGrid->item(r, 0);
        place->setBackground(r == row ? palette().highlight() : QBrush());
        place->setForeground(r == row ? palette().highlightedText() : QBrush());
    }
    StringGrid->setCurrentCell(row, 0);
}

void TBestPlayerForm::DeleteButtonClick() {
    if (Platform().AskYesNo(QStringLiteral("Do you really want to delete all results from the table?"),
                            false) &&
        GameType < TChampionsTable::TypeCount) {
        // The table in memory follows the file: a failed save deletes nothing.
        const TChampionsTable before = Table;
        Table.ClearBlock(GameType);
        if (SaveTable()) {
            for (int r = 1; r <= Places; ++r)
                for (int c = 1; c < 4; ++c) StringGrid->item(r, c)->setText(QString());
            DeleteTB->setEnabled(false);
        } else {
            Table = before;
        }
    }
    MarkRow(1);
}

void TBestPlayerForm::OfferSending(bool on) {
    SendOffered = on;
    if (WebTB) WebTB->setEnabled(on);
}

void TBestPlayerForm::WebTBClick() {
    OfferSending(false);
    if (!ResultReceiver) return;
    ResultReceiver->TakeResult(LastScore, LastLines, LastGameType);
    ResultReceiver->ShowSending();
}

void TBestPlayerForm::WebChampionsTBClick() {
    QString url = SiteAddress() + QStringLiteral("/Championship/");
    if (GameType < TChampionsTable::TypeCount)
        url += QLatin1String(TypeNames[GameType]) + QStringLiteral(".html");
    Platform().OpenUrl(url);
}

void TBestPlayerForm::ExitTBClick() { close(); }

void TBestPlayerForm::FormKeyPress(char key) {
    if (key == 27) close();
}

void TBestPlayerForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        FormKeyPress(27);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The main window stopped a running, unpaused game before this window showed.
void TBestPlayerForm::FormClose() {
    if (GameHost()) GameHost()->SecondaryWindowClosed();
}

void TBestPlayerForm::done(int result) {
    FormClose();
    QDialog::done(result);
}
