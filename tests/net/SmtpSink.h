#pragma once
// aiosmtpd on a free port of 127.0.0.1 (smtp_sink.py beside this file), for the
// windows' mail tests: each mail lands in a folder as mailN.env and mailN.eml.
// It is stopped by its process id and goes with the test if the test dies.
// PointMailAt sends the windows' mail to a loopback port instead of the real host.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <signal.h>
#include <sys/prctl.h>

class TSmtpSink {
public:
    TSmtpSink() {
        Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
        Process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(BRIKKAMO_SOURCE_DIR "/tests/net/smtp_sink.py"), Folder.path()});
        if (Process.waitForStarted(10000) && Process.waitForReadyRead(15000))
            Port = Process.readLine().trimmed().toUShort();
    }
    ~TSmtpSink() {
        if (Process.processId() > 0) ::kill(pid_t(Process.processId()), SIGTERM);
        Process.waitForFinished(5000);
    }
    TSmtpSink(const TSmtpSink&) = delete;
    TSmtpSink& operator=(const TSmtpSink&) = delete;

    // 0 when the server did not start.
    uint16_t Port = 0;

    QByteArray Read(const QString& name) const {
        QFile file(Folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    int Count() const { return int(QDir(Folder.path()).entryList({QStringLiteral("*.eml")}).size()); }

private:
    QTemporaryDir Folder;
    QProcess Process;
};

// The windows read these overrides at each send.
inline void PointMailAt(uint16_t port) {
    qputenv("BRIKKAMO_SMTP_HOST", "127.0.0.1");
    qputenv("BRIKKAMO_SMTP_PORT", QByteArray::number(port));
}
