#pragma once
// The help window's pages as text: each line at its place, some with one of the
// main window's pictures before it.

#include <QList>
#include <QString>
#include <QStringList>

// One line of a help page: top-left corner of its text, and the main window's
// picture standing before it (-1 for none).
struct THelpLine {
    int y;
    int x;
    QString Text;
    int Icon = -1;
};

// The lines of each page, in drawing order.
QList<THelpLine> DescriptionLines();
QList<THelpLine> OffersLines();
QList<THelpLine> HistoryLines();
QList<THelpLine> ControlsLines();
QList<THelpLine> SoundLines();

// The names of the music pieces that come with the game.
QStringList ShippedMusicNames();
