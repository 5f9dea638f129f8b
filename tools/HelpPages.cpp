// The text of the help pages, line by line at its place on the page.
#include "tools/HelpPages.h"

#include "cipher/RsaLib.h"
#include "widgets/Icons.h"

namespace {

// A line of a page whose x is shared by every line of the page, so only its height and text are
// given here.
struct TLineText {
    int y;
    const char* Text;
};

// Each text is read as Latin-1, one byte per character, and every line gets the default Icon of
// -1, so these lines have no picture.
QList<THelpLine> Lines(int x, std::initializer_list<TLineText> texts) {
    QList<THelpLine> lines;
    // Lines keep the order of the list, which is the order they are drawn in.
    for (const TLineText& t : texts) lines.append({t.y, x, QString::fromLatin1(t.Text)});
    return lines;
}

}  // namespace

// Each page's lines stand as they are drawn.
// clang-format off
QList<THelpLine> DescriptionLines() {
    // Lines are 13 pixels apart and a skipped line leaves 26: 4, 17, then 43. The page's text
    // starts 4 pixels in from the left.
    return Lines(4, {
        {4, "Brikkamo is the one million and first attempt to invent a bicycle."},
        {17, "As any newly made bike, the game has its own peculiarities:"},
        {43, "1. Supporting user bricks schemes -"},
        {56, "    - the great chance to show your creative potential."},
        {82, "2. Three types of game,"},
        {95, "    where [Brikka] and [Pentikka] is grey-haired classic,"},
        {108, "    and [Heapikka] is derivative of first two types."},
        {134, "3. One more sight to score system."},
        {160, "4. Dynamic scaling and transition between levels during the game."},
        {186, "5. Funny music and sound effects."},
        {238, "__________________________________________________________"},
        {251, "Russian help is here: ...Brikkamo\\Info\\Help_rus.txt"},
    });
}

QList<THelpLine> OffersLines() {
    // The same spacing as the description page: a gap of 26 pixels separates each numbered offer
    // from the next.
    return Lines(4, {
        {4, "Brikkamo grows with the help of its players."},
        {17, "Here is what you can offer to the maker:"},
        {43, "1. Your own bricks schemes."},
        {56, "    Draw ten pictures, pack them with [Create new scheme]"},
        {69, "    in the [Options] window and send the scheme from there."},
        {95, "2. Your own music."},
        {108, "    MIDI-files and music schemes that suit the game."},
        {134, "3. Your ideas."},
        {147, "    New game types, new bricks, new modes: write what you miss."},
        {173, "4. Your results."},
        {186, "    Send your best results to the internet championship"},
        {199, "    with the [Send result] button of the [Champions] window."},
        {225, "Letters go to the address in the [About] window;"},
        {238, "schemes, music and championship tables are here:"},
    });
}

QList<THelpLine> HistoryLines() {
    // Versions are listed newest first, and a 26-pixel gap comes before each new version heading.
    return Lines(4, {
        {4, "Version 1.04"},
        {17, "- Added blocking the run of few applications copies."},
        {30, "- Added field [E-mail] and option [Yes] in [Send result] form."},
        {43, "- The score maximum is increased."},
        {56, "- Modified functions: [Send result] and [Send scheme]."},
        {82, "Version 1.03"},
        {95, "- Added function: [Send result to KORVENA site]."},
        {121, "Version 1.02"},
        {134, "- Fixed bug in [Send new scheme to developer] function."},
        {147, "- Added keyboard equivalents for menu buttons."},
        {160, "  See help section: [Controls]."},
        {173, "- Activated www-links in [Offers] section of help."},
        {199, "Version 1.01"},
        {212, "- Added function: [Send new scheme to developer]."},
        {225, "- Added mode: pause on opening [Champions], [Options], [Help]"},
        {238, "  and [About] windows."},
        {251, "- Added mode: [Start] is disabled when [Pause] is down."},
        {264, "- Added stop-function for [Start] button."},
    });
}

QList<THelpLine> ControlsLines() {
    // The first block of lines starts at x = 24, leaving room on the left for a picture. The
    // fourth value is the picture's index and is given only on the first line of each item; the
    // lines that continue an item keep -1.
    QList<THelpLine> lines = {
        {4, 24, "[F2] Start: begins new game, finishes a current session,", StartImage},
        {17, 24, "and saves starting level in the INI-file."},
        {43, 24, "[F3] Pause: is blocked before start and after finish of the game.", PauseImage},
        {69, 24, "[F4] Champions: the best players table. Each game type has", ChampionsImage},
        {82, 24, "individual table. If result has got in ten of best, then"},
        {95, 24, "blue marker will designate the result's position in the table."},
        {121, 24, "[F5] Options: see below.", OptionsImage},
        {147, 24, "[F1] Help contents.", HelpImage},
        {173, 24, "[F12] Brief description about program.", AboutImage},
        {199, 24, "[Esc] Exit the game.", ExitImage},
    };
    // Below the picture list the text goes back to x = 0, since these lines have no picture.
    lines += Lines(0, {
        {225, "SIZE: [Ctrl] & [ +/- ]"},
        {238, "The game area size."},
        {251, "The significance's range depends on the screen resolution."},
        {277, "LEVEL: [ + ] / [ - ]"},
        {290, "Before the start it is possible to establish a starting level, and each"},
        {303, "game action will begin on this level. After start the level may be chan-"},
        {316, "ged. However after set certain quantity of lines, the game is blocking"},
        {329, "the appropriate level (if Lines=10 the first level is blocked etc)."},
        {355, "SCORE"},
        {368, "1. The number of current level is valuation of assembled line."},
        {381, "    For example: for assembled line at the first level you get 1 point."},
        {394, "2. You get progressive score increase if simultaneously assembled"},
        {407, "    more than one line, for example:"},
        {420, "    - three simultaneously assembled lines at the second level give:"},
        {433, "      (2 + 2 + 2) * 3 = 18 points"},
        {446, "    - two simultaneously assembled lines at the fifth level give:"},
        {459, "      (5 + 5) * 2 = 20 points"},
        {472, "3. Points are adding for \"throw\" of a brick downwards."},
        {485, "    The quantity of points depends from game level and height of fall."},
        {498, "    The valuation of \"throw\" is proportional to game's level and height"},
        {511, "    of brick's fall, for example: throw of a brick at the tenth level"},
        {524, "    from top line to bottom of game's area gives 10 points."},
        {537, "4. For \"blind\" game ([Show next brick] is disabled)"},
        {550, "    the final score has 10% increment."},
        {576, "LINES"},
        {589, "If assembled ten lines then transition to a following level is executing."},
        {615, "OPTIONS"},
        {628, "[Show next brick] - On/off preview of following brick."},
        {641, "If this option is disabled then final score has 10% increment."},
        {667, "[Game type] - it's possible to choose one of three types of game:"},
        {680, "  [Brikka] - classical brikka, is used 7 bricks four-blocks."},
        {693, "  [Pentikka] - is used 18 bricks five-blocks."},
        {706, "  [Heapikka] - is used 29 bricks (one, two, three, four and five-blocks)."},
        {732, "[Bricks scheme] - choosing of bricks scheme."},
        {745, "All schemes are keep as *.BRK files in <Bricks> folder. The game con-"},
        {758, "tains 2 BRK-files: Scheme01.brk, Scheme02.brk. For creating of new"},
        {771, "scheme it is necessary to draw and save 10 pictures in JPEG format."},
        {784, "Each picture will be used for construction of bricks of appropriate level."},
        {797, "[Create new scheme] is loading bricks file builder for pictures packing"},
        {810, "in BRK-file. If you created interesting scheme,"},
    });
    // The contact address comes from a function call, so this line is built as a QString and put
    // into place by hand at y = 823, between 810 and 836.
    lines.append({823, 0, QStringLiteral("please send it to developer [") + ContactAddress() + "]"});
    lines += Lines(0, {
        {836, "All received schemes will add to BRK-archives on KORVENA site."},
        {862, "[Music options]"},
        {875, "  [Music scheme] - choosing of music scheme."},
        {888, "  [Sound] - on/off music effects."},
        {901, "  [Music] - on/off music."},
        {914, "  [Shuffling] - shuffling of MIDI-file list."},
        {940, "[Background color] - game work area color."},
    });
    // The last line sits at y = 940, so the page is much taller than one visible slice and is
    // shown through a scroll bar.
    return lines;
}

// The help text takes its list of shipped pieces from here, so the page always names this list.
QStringList ShippedMusicNames() {
    return {QStringLiteral("Cloud Hopper.mid"), QStringLiteral("Night Shift.mid"),
            QStringLiteral("Tower Waltz.mid")};
}

QList<THelpLine> SoundLines() {
    // Like the controls page, this page has no pictures and starts its lines at x = 0.
    QList<THelpLine> lines = Lines(0, {
        {4, "The options of sound and music are blocked in following cases:"},
        {30, "[Sound effects] is blocked if:"},
        {43, "1. The sound card is not found."},
        {56, "2. The Brikkamo.snd file is not found in root folder of the game."},
        {82, "[Music] and [Shuffling] are blocked if:"},
        {95, "1. The sound card is not found."},
        {108, "2. The <Music> folder is not found in root folder of the game."},
        {121, "3. The <Music> folder not contains MID and RMI files."},
        {147, "[Music scheme] is blocked if:"},
        {160, "1. The [Music] is blocked."},
        {173, "2. The music schemes are not found in <Music> folder."},
        {199, "Play modes of MIDI-files:"},
        {212, "1. Consecutive play of files contained in <Music> folder."},
        {225, "    After the last music file is completed, first music file is begins."},
        {238, "2. Play of files over schemes."},
        {251, "    The scheme this TXT-file contained in <Music> folder."},
        {264, "    The music over scheme also plays in cycle."},
        {277, "3. Before each play-cycle all music names are shuffling."},
        {290, "    This mode is shared with first and second play modes."},
        {316, "The game contains three MIDI-files:"},
    });
    // The names are joined with a comma and a space, indented four spaces and ended with a full
    // stop: "    Cloud Hopper.mid, Night Shift.mid, Tower Waltz.mid.".
    lines.append({329, 0, QStringLiteral("    ") + ShippedMusicNames().join(QStringLiteral(", ")) + "."});
    // Continues 13 pixels below the music names, at y = 342, and the page ends at y = 498.
    lines += Lines(0, {
        {342, "You can replace (or add) these files by other files."},
        {368, "Play over scheme:"},
        {381, "1. The scheme contains list of music name for play."},
        {394, "2. The game contains two demo-schemes:"},
        {407, "    Scheme01.txt, Scheme02.txt."},
        {420, "3. You can make your scheme, or edit demo-scheme as your wish."},
        {433, "4. The scheme can be named any name, but extension must be *.TXT."},
        {446, "5. The quantity of the schemes in <Music> folder is not limited."},
        {459, "6. Before play each record of music scheme is checked up. If MIDI-file"},
        {472, "    contained in record is not found in <Music> folder, then this record"},
        {485, "    is blocked. If all MIDI-files contained in scheme are not found,"},
        {498, "    then game sends message: \"Bad music scheme.\""},
    });
    return lines;
}
// clang-format on
