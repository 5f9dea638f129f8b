#pragma once
// The champions window: the ten best results of the current game type, kept in
// "BestRes.dat". At game over it takes the result, asks for the player's name,
// saves the table and has TBPShowThread show itself.

#include "champions/ChampionsTable.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>

class QTableWidget;
class QToolBar;
class QToolButton;
class TBestPlayerForm;

// Where a result that entered the table goes to be sent: the send-result window.
class TResultReceiver {
public:
    virtual ~TResultReceiver() = default;
    virtual void TakeResult(uint32_t score, uint16_t lines, uint8_t gameType) = 0;
    // Shows the sending window modally.
    virtual void ShowSending() = 0;
};

class TBestPlayerForm : public QDialog {
    Q_OBJECT
public:
    // Reads the table from fileName (relative to the current directory); a bad
    // file is reported and play goes on. Without save the table lives in memory
    // only: read when the file is there, never created or written.
    explicit TBestPlayerForm(QWidget* parent = nullptr,
                             const QString& fileName = QStringLiteral("BestRes.dat"), bool save = true);
    ~TBestPlayerForm() override;

    // Made on first showing (or by MakeWidgets); nullptr until then.
    QTableWidget* StringGrid = nullptr;
    QToolBar* ToolBar = nullptr;
    QToolButton* DeleteTB = nullptr;
    QToolButton* WebTB = nullptr;
    QToolButton* WebChampionsTB = nullptr;
    QToolButton* ExitTB = nullptr;

    TChampionsTable Table;
    // The game type shown and updated, set by the options dialog.
    uint8_t GameType = 0;
    // Set by the program body; nullptr: a result goes nowhere.
    TResultReceiver* ResultReceiver = nullptr;
    // The place of the entry just made (1..10), 0 for none; cleared on activation.
    uint8_t NewEntryRow = 0;

    // The last result that entered the table, for the send-result window.
    uint32_t LastScore = 0;
    uint16_t LastLines = 0;
    uint8_t LastGameType = 0;

    // The full path of the table file.
    QString TableFileName() const { return FileName; }

    // At game over, on the user-interface thread.
    void RecordGameResult(uint32_t Score, uint16_t Lines);
    // Writes the table file (nothing when it lives in memory only); a failure
    // is reported in a message box. False then. A table that could not be
    // read at start is not written; the first such save tells the player so,
    // and the change stays in memory (true).
    bool SaveTable();
    // Shows the window modally; only on the user-interface thread.
    void ShowChampions();
    // The champions sound, then the window (TBPShowThread); returns the
    // thread, which frees itself when done.
    class TBPShowThread* StartShowThread();

    void MakeWidgets();
    // "Send result" is offered (enabled) for the result that entered last.
    bool SendingOffered() const { return SendOffered; }

    // Handlers.
    void FormActivate();
    void DeleteButtonClick();
    void WebTBClick();
    void WebChampionsTBClick();
    void ExitTBClick();
    void FormKeyPress(char key);
    void FormClose();

    void done(int result) override;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString FileName;
    bool ToldNotKept = false;
    bool Saving = true;
    bool SendOffered = false;
    void OfferSending(bool on);

    void ClearRows();
    void MarkRow(int row);
};
