#pragma once

#include <QString>
#include <QStringList>

// A line service's file (/etc/quorvant/lines/INSTANCE.conf): one
// "key = value" a line, each the quorvant-line option of that name;
// "true"/"yes"/"on" sets a switch, "false"/"no"/"off" leaves it out; blank
// lines and lines starting with '#' or ';' are skipped.
class LineConfig
{
public:
    // The arguments with "--config FILE" (or "--config=FILE") replaced by
    // the file's options, put before the other arguments so that an option
    // given on the command line wins. Returns false with `erro` set when the
    // file cannot be read or a line is not "key = value".
    static bool expande(const QStringList &argumentos, QStringList &resultado, QString &erro);
};
