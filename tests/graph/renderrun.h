#pragma once
// The renderer run as a user runs it: in a folder of the test's own (with the shipped data
// files copied in when asked), its standard output, standard error and exit status kept.
// TAVREL_RENDER and TAVREL_DATA_DIR come from the test's build target.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <string>

namespace rendertest {

// The shipped data files, in the source tree's data/ folder.
inline QString DataFile(const char* name) { return QStringLiteral(TAVREL_DATA_DIR "/") + QLatin1String(name); }

struct Result {
    int status{-1};
    std::string out;
    std::string err;
};

// The environment of a run in an English locale. The renderer speaks Japanese, its own
// language, in every other locale (C among them); the tests that read its messages read them in
// English, the catalog's translation.
inline QProcessEnvironment InEnglish()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    return env;
}

class RendererFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void CopyData()
    {
        for (const char* name : {"FloatingIn.txt", "FloatingTri.txt"})
            ASSERT_TRUE(QFile::copy(DataFile(name), dir.filePath(QLatin1String(name))));
    }

    Result Render(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TAVREL_RENDER), args);
        if (!p.waitForFinished(60000))
            p.kill();
        Result r;
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput().toStdString();
        r.err = p.readAllStandardError().toStdString();
        return r;
    }

    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
};

} // namespace rendertest
