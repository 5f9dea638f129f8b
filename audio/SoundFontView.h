#pragma once
// A General MIDI soundfont holds well over a hundred presets, and the
// synthesizer builds the zones of every preset a file holds (about 4 MB for
// TimGM6mb) although our music selects a dozen. A view shows the synthesizer
// the same file with only some presets: the file's own bytes up to its preset
// data, then a preset data chunk of our own. Every sample header stays, so the
// samples keep their places and are read from the real file.

#include "audio/MidiFile.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The preset data chunk of an SF2 file (the "pdta" list, from its "LIST"
// header on) cut down to the presets wanted and the instruments they use, in
// the file's order; wanted is sorted. kept gets the wanted presets the chunk
// holds. Empty when the chunk is damaged.
QByteArray PresetDataSubset(const QByteArray& pdtaList, const std::vector<TMidiPreset>& wanted,
                            std::vector<TMidiPreset>* kept);

class TSoundFontView {
public:
    // nullptr when the file cannot be read or is no SF2 file whose preset
    // data can be cut (the caller then loads the whole file).
    static std::shared_ptr<const TSoundFontView> Make(const QString& fontFile,
                                                      const std::vector<TMidiPreset>& wanted);

    const QString& FontFile() const { return File; }
    // The wanted presets the file holds.
    const std::vector<TMidiPreset>& Presets() const { return Kept; }
    qint64 Size() const { return PdtaOffset + Pdta.size(); }
    // Bytes of the view at an offset, those before the preset data read with
    // pread from fd (the font file, opened by the caller); false past the end
    // or when the file cannot be read there.
    bool Read(int fd, qint64 at, char* out, qint64 count) const;

private:
    QString File;
    qint64 PdtaOffset = 0;
    QByteArray Head;  // the RIFF header, its size made the view's
    QByteArray Pdta;
    std::vector<TMidiPreset> Kept;
};
