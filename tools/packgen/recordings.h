// Recorded animal calls for the effects that have one: resources/recordings.tsv names, per effect,
// a recording of a Debian package (tuxpaint-stamps-default, GPL-2-or-later) and the stretch of it
// to use with its gain. The recording is read at build time, brought to the effect's length and
// band and levelled like every effect; without the package, or when a file cannot be read, the
// effect's own recipe is used instead after one warning line.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "manifest.h"

namespace packgen {

constexpr const char* kRecordingsFolder = "/usr/share/tuxpaint/stamps";
constexpr const char* kRecordingsHeader = "path\trecording\tfrom\tto\tgain";

struct Recording {
    std::string path;         // the effect it serves, "sfx/<name>.ogg"
    std::string file;         // under the recordings folder
    double from = 0, to = 0;  // seconds into the recording
    double gainDb = 0;        // against the effects' common loudness
    std::string canonical;
    int lineNo = 0;
};

Parsed<Recording> parseRecordings(std::istream& in, const std::string& file);

// An Ogg Vorbis file as mono samples (the mean of its channels) and its rate; "" or an error.
std::string decodeMono(const std::string& path, std::vector<float>* mono, int* rate);

// What one effect is made from when a recording serves it, settled on the main thread.
struct RecordingSource {
    Recording row;
    std::string file;      // full path
    std::string identity;  // the row and the file's size and time, for the cache key
};
using RecordingSources = std::map<std::string, RecordingSource>;  // by pack path

// The rows whose files are there. A missing folder prints one warning line; a missing file one
// line each; those effects keep their recipes.
RecordingSources findRecordings(const std::vector<Recording>& rows, const std::string& folder,
                                std::ostream& log);

// The recording's stretch as an effect of `seconds` at dsp::kRate: mono, cut to the band small
// speakers play, faded at both ends, at the effects' loudness plus its gain. "" or an error.
std::string makeRecordedEffect(const RecordingSource& source, double seconds, std::vector<float>* out);

}  // namespace packgen
