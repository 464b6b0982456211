// The production records on SQLite and on a throwaway PostgreSQL cluster: runs written and
// read back, migrations from the first schema, two processes writing at once, a writer
// killed mid-run, and a database that refuses a run sending it to the fallback file (and the
// operator's message) from where import loads it once.
#include "benchrecorder.h"
#include "calrig.h"
#include "eepromtool.h"
#include "localpostgres.h"
#include "owntexts.h"
#include "prodrig.h"
#include "productiontest.h"
#include "recorder.h"
#include "recordstore.h"
#include "scriptedprompter.h"
#include "stationrig.h"
#include "texts.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

using namespace vantelso;
using namespace vantelso::records;

namespace {

RunRecord sampleRun(const QString& unit, int steps, int seconds = 0) {
    RunRecord r;
    r.unit.unitId = unit;
    r.unit.model = QStringLiteral("RSX7030");
    r.unit.deviceCode = 12;
    r.unit.modelByte = 0;
    r.unit.idByte3 = 0x41;
    r.unit.idByte4 = 0xFF;
    r.kind = RunKind::Calibration;
    r.started = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(seconds);
    r.finished = r.started.addSecs(95);
    r.benchHost = QStringLiteral("banco-2");
    r.operatorName = QStringLiteral("Rossi");
    r.instruments = QStringLiteral("supply=Com4; meter=Com3");
    r.outcome = Outcome::Failed;
    r.message = QStringLiteral("zero, \"fuori\"\nlimite");
    for (int i = 0; i < steps; ++i) {
        StepRecord s;
        s.range = QStringLiteral("90 mV A ÷ %1").arg(i);
        s.k = QStringLiteral("56.52");
        s.zero = QStringLiteral("0.000");
        s.half = QStringLiteral("45.001");
        s.span = QStringLiteral("90.000");
        s.passed = i % 2 == 0;
        s.address = i % 3 == 0 ? -1 : 40 + i;
        s.bytes = i % 3 == 0 ? QByteArray() : QByteArray("\x00\x80\xff", 3);
        s.note = QStringLiteral("n%1").arg(i);
        r.steps << s;
    }
    return r;
}

std::unique_ptr<RecordStore> openStore(const QString& location,
                                       int upTo = RecordStore::kLatestVersion) {
    QString why;
    auto l = StoreLocation::parse(location, &why);
    if (!l)
        qFatal("bad location %s: %s", qPrintable(location), qPrintable(why));
    auto store = std::make_unique<RecordStore>(*l);
    if (!store->open(&why, upTo))
        qWarning("open %s: %s", qPrintable(location), qPrintable(why));
    return store;
}

// One statement on its own connection, beside the store's.
void rawExec(const QString& location, const QString& sql) {
    QString why;
    const auto l = StoreLocation::parse(location, &why);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(l->postgres ? QStringLiteral("QPSQL")
                                                                : QStringLiteral("QSQLITE"),
                                                    QStringLiteral("raw"));
        db.setDatabaseName(l->postgres ? l->database : l->sqlitePath);
        db.setHostName(l->host);
        db.setUserName(l->user);
        if (!db.open() || !QSqlQuery(db).exec(sql))
            qWarning("raw: %s", qPrintable(db.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

QList<RunRecord> allRuns(RecordStore& store) {
    QString why;
    const auto runs = store.runs({}, &why);
    if (!runs)
        qWarning("runs: %s", qPrintable(why));
    return runs.value_or(QList<RunRecord>{});
}

// Child: writes `count` runs of `steps` steps for units PREFIX-n (count 0: until killed).
int writeRuns(const QString& location, const QString& prefix, int count, int steps) {
    auto store = openStore(location);
    if (!store->isOpen())
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 0; count == 0 || n < count; ++n) {
        RunRecord r = sampleRun(QStringLiteral("%1-%2").arg(prefix).arg(n % 7), steps, n);
        QString why;
        if (store->write(&r, &why) != RecordStore::Written::Stored) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
    }
    return 0;
}

// A bench recorder over a fresh SQLite file; the operator's messages go to `prompter`.
struct Recording {
    explicit Recording(const QString& path, const DeviceLink* link)
        : recorder({path, path + QStringLiteral(".pending"), 1000}, &prompter, texts),
          bench(recorder, link) {
        bench.setUnitId(QStringLiteral("S1"));
    }
    QList<RunRecord> runs() {
        auto store = openStore(recorder.locationText());
        return allRuns(*store);
    }
    ScriptedPrompter prompter;
    Texts texts;
    Recorder recorder;
    BenchRecorder bench;
};

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

    LocalPostgres m_pg;
    QString m_pgWhy;
    QTemporaryDir m_dir;

    // Each test row gets a database of its own.
    QString location(const QString& backend) {
        if (backend == QLatin1String("postgresql"))
            return m_pg.newDatabase();
        return m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128) +
                              QStringLiteral(".sqlite"));
    }
    void backends() {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgresql") << QStringLiteral("postgresql");
    }
    void needBackend(const QString& backend) {
        // Skipped only where the server is not installed; one that will not start is a fault.
        if (backend == QLatin1String("postgresql") && !LocalPostgres::installed())
            QSKIP(qPrintable(m_pgWhy));
        if (backend == QLatin1String("postgresql") && !m_pg.running())
            QFAIL(qPrintable(m_pgWhy));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        if (!m_pg.start(&m_pgWhy))
            qWarning("PostgreSQL tests skipped: %s", qPrintable(m_pgWhy));
    }

    void locations_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("postgres");
        QTest::addColumn<QString>("display");
        QTest::newRow("file") << "/data/rec.sqlite" << true << false << "/data/rec.sqlite";
        QTest::newRow("server") << "postgresql://bench:secret@db.factory:5433/records" << true
                                << true << "postgresql://bench@db.factory:5433/records";
        QTest::newRow("socket") << "postgresql:///records?host=/run/postgresql&user=bench" << true
                                << true << "postgresql://bench@/records?host=/run/postgresql";
        QTest::newRow("no database") << "postgresql://db.factory/" << false << true << "";
        QTest::newRow("other scheme") << "mysql://db/records" << false << false << "";
    }
    void locations() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString why;
        const auto l = StoreLocation::parse(text, &why);
        QCOMPARE(l.has_value(), valid);
        if (!valid) {
            QVERIFY(!why.isEmpty());
            return;
        }
        QFETCH(bool, postgres);
        QFETCH(QString, display);
        QCOMPARE(l->postgres, postgres);
        QCOMPARE(l->display(), display);
        QVERIFY(!l->display().contains(QLatin1String("secret")));
    }

    void roundTrip_data() { backends(); }
    void roundTrip() {
        QFETCH(QString, backend);
        needBackend(backend);
        auto store = openStore(location(backend));
        QVERIFY(store->isOpen());
        QCOMPARE(store->schemaVersion(), RecordStore::kLatestVersion);
        QList<RunRecord> written{sampleRun(QStringLiteral("U1"), 6, 0),
                                 sampleRun(QStringLiteral("U2"), 0, 3600),
                                 sampleRun(QStringLiteral("U1"), 2, 7200)};
        written[1].kind = RunKind::Download;
        written[1].outcome = Outcome::Passed;
        // A later run that did not identify the unit keeps what the first one learnt.
        written[2].unit.model.clear();
        written[2].unit.idByte3 = -1;
        for (RunRecord& r : written) {
            QString why;
            QVERIFY2(store->write(&r, &why) == RecordStore::Written::Stored, qPrintable(why));
            QVERIFY(r.id > 0);
        }
        written[2].unit = written[0].unit;
        QList<RunRecord> again{written[0]};
        QString why;
        QCOMPARE(store->write(&again[0], &why), RecordStore::Written::AlreadyPresent);

        const QList<RunRecord> read = allRuns(*store);
        QCOMPARE(read.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QJsonDocument(RunToJson(read[i])).toJson(),
                     QJsonDocument(RunToJson(written[i])).toJson());
        const auto u1 = store->runs({QStringLiteral("U1"), {}, 0, 0}, &why);
        QVERIFY(u1);
        QCOMPARE(u1->size(), 2);
        const auto since = store->runs({{}, written[1].started, 0, 0}, &why);
        QCOMPARE(since->size(), 2);
        QCOMPARE(since->first().uuid, written[1].uuid);
        const auto newest = store->runs({{}, {}, 0, 1}, &why);
        QCOMPARE(newest->size(), 1);
        QCOMPARE(newest->first().uuid, written[2].uuid);
    }

    // A database made by the first schema is brought up to date with its runs kept; a newer
    // schema than the program knows is refused rather than written into.
    void migration_data() { backends(); }
    void migration() {
        QFETCH(QString, backend);
        needBackend(backend);
        const QString where = location(backend);
        RunRecord r = sampleRun(QStringLiteral("U9"), 3);
        {
            auto first = openStore(where, 1);
            QCOMPARE(first->schemaVersion(), 1);
            QString why;
            QCOMPARE(first->write(&r, &why), RecordStore::Written::Stored);
        }
        {
            auto store = openStore(where);
            QCOMPARE(store->schemaVersion(), RecordStore::kLatestVersion);
            const QList<RunRecord> runs = allRuns(*store);
            QCOMPARE(runs.size(), 1);
            QCOMPARE(runs[0].steps.size(), 3);
        }
        // A newer program's records are refused rather than written into.
        rawExec(where, QStringLiteral("UPDATE schema_version SET version = 99"));
        auto store = openStore(where);
        QVERIFY(!store->isOpen());
        QString why;
        QVERIFY(!store->open(&why));
        QVERIFY2(why.contains(QLatin1String("99")), qPrintable(why));
    }

    void twoWriters_data() { backends(); }
    void twoWriters() {
        QFETCH(QString, backend);
        needBackend(backend);
        const QString where = location(backend);
        // Both start on an empty database, so both may try to create the schema; and both
        // write runs of the same units.
        const int count = 40;
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--write-runs"), where, QStringLiteral("U"),
                      QString::number(count), QStringLiteral("4")});
        }
        for (QProcess* p : {&a, &b}) {
            QVERIFY(p->waitForFinished(90000));
            QCOMPARE(p->exitCode(), 0);
        }
        auto store = openStore(where);
        const QList<RunRecord> runs = allRuns(*store);
        QCOMPARE(runs.size(), 2 * count);
        QSet<QString> units;
        for (const RunRecord& r : runs) {
            QCOMPARE(r.steps.size(), 4);
            units.insert(r.unit.unitId);
        }
        QCOMPARE(units.size(), 7);
    }

    // SIGKILL at random moments of a writer that never stops: every run stored has all its
    // steps, and the database opens and takes runs afterwards.
    void killedMidRun_data() { backends(); }
    void killedMidRun() {
        QFETCH(QString, backend);
        needBackend(backend);
        const QString where = location(backend);
        openStore(where);
        QRandomGenerator random(25);
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--write-runs"), where, QStringLiteral("K"),
                         QStringLiteral("0"), QStringLiteral("60")});
            QVERIFY(child.waitForStarted(5000));
            QVERIFY(child.waitForReadyRead(20000));
            QTest::qSleep(int(random.bounded(5, 60)));
            child.kill();
            QVERIFY(child.waitForFinished(5000));
        }
        auto store = openStore(where);
        QVERIFY(store->isOpen());
        const QList<RunRecord> runs = allRuns(*store);
        QVERIFY(!runs.isEmpty());
        for (const RunRecord& r : runs)
            QCOMPARE(r.steps.size(), 60);
        RunRecord r = sampleRun(QStringLiteral("after"), 1);
        QString why;
        QCOMPARE(store->write(&r, &why), RecordStore::Written::Stored);
    }

    // What the operator is told when the records refuse a run, and where the run goes.
    void fallback_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("where");
        QTest::addColumn<int>("messageId");
        QTest::newRow("cannot open")
            << "open" << int(Recorder::Where::Fallback) << own::RecordsCannotOpen;
        QTest::newRow("locked by another bench")
            << "locked" << int(Recorder::Where::Fallback) << own::RecordsCannotWrite;
        QTest::newRow("server gone")
            << "server" << int(Recorder::Where::Fallback) << own::RecordsCannotWrite;
        QTest::newRow("fallback unwritable too")
            << "nowhere" << int(Recorder::Where::Nowhere) << own::RecordsLost;
    }
    void fallback() {
        QFETCH(QString, failure);
        QFETCH(int, where);
        QFETCH(int, messageId);
        QTemporaryDir dir;
        // A plain file where a folder should be: nothing can be created under it, even by root.
        const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
        QFile(blocker).open(QIODevice::WriteOnly);
        Recorder::Config config;
        config.location = dir.filePath(QStringLiteral("records.sqlite"));
        config.fallbackPath = dir.filePath(QStringLiteral("pending.jsonl"));
        config.busyTimeoutMs = 100;
        LocalPostgres server;
        if (failure == QLatin1String("open") || failure == QLatin1String("nowhere"))
            config.location = blocker + QStringLiteral("/records.sqlite");
        if (failure == QLatin1String("nowhere"))
            config.fallbackPath = blocker + QStringLiteral("/pending.jsonl");
        if (failure == QLatin1String("server")) {
            QString why;
            if (!LocalPostgres::installed())
                QSKIP("PostgreSQL server binaries (initdb, pg_ctl) not installed");
            QVERIFY2(server.start(&why), qPrintable(why));
            config.location = server.newDatabase();
        }
        Texts english;
        english.setLanguage(Texts::English);
        ScriptedPrompter prompter;
        prompter.setFallback(Prompter::Answer::Ok);
        Recorder recorder(config, &prompter, english);
        if (failure == QLatin1String("locked") || failure == QLatin1String("server"))
            QCOMPARE(recorder.record(sampleRun(QStringLiteral("U0"), 1)).where,
                     Recorder::Where::Database);
        if (failure == QLatin1String("locked")) {
            // Another bench holds the write lock for longer than this one waits.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
            db.setDatabaseName(config.location);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        }
        if (failure == QLatin1String("server"))
            server.stop();
        const RunRecord run = sampleRun(QStringLiteral("U7"), 5);
        const Recorder::Result result = recorder.record(run);
        QCOMPARE(int(result.where), where);
        QCOMPARE(result.unitId, QStringLiteral("U7"));
        QCOMPARE(prompter.questions().size(), 1);
        const auto& told = prompter.questions().first();
        QCOMPARE(told.text, result.message);
        QCOMPARE(told.icon, where == int(Recorder::Where::Nowhere) ? Prompter::Icon::Critical
                                                                   : Prompter::Icon::Warning);
        const QString pattern = english.lang(messageId);
        QVERIFY2(told.text.startsWith(pattern.left(pattern.indexOf(QLatin1Char('%')))),
                 qPrintable(told.text));
        QVERIFY(told.text.contains(QDir::toNativeSeparators(config.fallbackPath)));
        if (where == int(Recorder::Where::Nowhere)) {
            QVERIFY(told.text.contains(QLatin1String("U7")));
            return;
        }
        if (QSqlDatabase::contains(QStringLiteral("locker"))) {
            QSqlDatabase::database(QStringLiteral("locker")).close();
            QSqlDatabase::removeDatabase(QStringLiteral("locker"));
        }

        // Import into working records: once, then never twice; a line cut by a kill is
        // skipped and counted.
        {
            QFile f(config.fallbackPath);
            QVERIFY(f.open(QIODevice::Append));
            f.write("{\"uuid\":\"cut");
        }
        auto store = openStore(dir.filePath(QStringLiteral("good.sqlite")));
        QString why;
        const auto first = ImportFallback(*store, config.fallbackPath, &why);
        QVERIFY2(first, qPrintable(why));
        QCOMPARE(first->stored, 1);
        QCOMPARE(first->unreadable, 1);
        const auto second = ImportFallback(*store, config.fallbackPath, &why);
        QCOMPARE(second->stored, 0);
        QCOMPARE(second->alreadyPresent, 1);
        const QList<RunRecord> runs = allRuns(*store);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].steps.size(), 5);
        QCOMPARE(runs[0].unit.unitId, QStringLiteral("U7"));
        QCOMPARE(runs[0].steps[1].bytes, run.steps[1].bytes);
        // A run appended after the cut line still reads.
        RunRecord later = sampleRun(QStringLiteral("U8"), 1);
        later.uuid = QStringLiteral("later");
        QVERIFY(AppendFallback(config.fallbackPath, later, &why));
        QCOMPARE(ImportFallback(*store, config.fallbackPath, &why)->stored, 1);
    }

    // A server restarted between two runs: the dropped connection is replaced and the run
    // stored, with nothing to tell the operator.
    void serverRestarted() {
        if (!LocalPostgres::installed())
            QSKIP("PostgreSQL server binaries (initdb, pg_ctl) not installed");
        LocalPostgres server;
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
        ScriptedPrompter prompter;
        Texts texts;
        const QString where = server.newDatabase();
        Recorder recorder({where, m_dir.filePath(QStringLiteral("restart.jsonl")), 1000}, &prompter,
                          texts);
        QCOMPARE(recorder.record(sampleRun(QStringLiteral("R1"), 2)).where,
                 Recorder::Where::Database);
        server.stop();
        QVERIFY2(server.startServer(&why), qPrintable(why));
        QCOMPARE(recorder.record(sampleRun(QStringLiteral("R2"), 2)).where,
                 Recorder::Where::Database);
        QVERIFY(prompter.questions().isEmpty());
        QCOMPARE(allRuns(*openStore(where)).size(), 2);
    }

    // A calibration on the simulated bench, followed from the outside: one run with a step
    // per range, under the unit id typed, or under one generated and handed back.
    void calibrationFollowed_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("scanned") << QStringLiteral(" U1\t");
        QTest::newRow("left empty") << QString();
    }
    void calibrationFollowed() {
        QFETCH(QString, typed);
        CalRig rig(QStringLiteral("RSX7030"));
        const QString where = location(QStringLiteral("sqlite"));
        Recording rec(where, &rig.link);
        BenchRecorder& bench = rec.bench;
        bench.setUnitId(typed);
        bench.setOperatorName(QStringLiteral("Rossi"));
        bench.setInstruments(&rig.rig.instruments);
        bench.watch(&rig.run);
        QSignalSpy generated(&bench, &BenchRecorder::unitIdGenerated);
        QSignalSpy recorded(&bench, &BenchRecorder::recorded);
        const bench::RunOutcome out = rig.run.RunCalibration();
        QVERIFY(!out.error);
        QCOMPARE(recorded.size(), 1);
        const auto result = recorded.first().first().value<Recorder::Result>();
        QVERIFY2(result.where == Recorder::Where::Database, qPrintable(result.message));
        QCOMPARE(generated.size(), typed.isEmpty() ? 1 : 0);
        const QString unit =
            typed.isEmpty() ? generated.first().first().toString() : QStringLiteral("U1");
        QCOMPARE(bench.unitId(), unit);
        QString why;
        const auto runs = openStore(where)->runs({unit, {}, 0, 0}, &why);
        QCOMPARE(runs->size(), 1);
        const RunRecord& r = runs->first();
        QCOMPARE(r.kind, RunKind::Calibration);
        QCOMPARE(r.outcome, Outcome::Passed);
        QCOMPARE(r.unit.model, QStringLiteral("RSX7030"));
        QCOMPARE(r.operatorName, QStringLiteral("Rossi"));
        QVERIFY(r.instruments.contains(QLatin1String("meter=")));
        QCOMPARE(r.steps.size(), rig.run.report.size());
        QVERIFY(r.started <= r.finished);
        for (const StepRecord& s : r.steps) {
            QVERIFY(s.passed);
            QVERIFY(!s.k.isEmpty());
        }
        QVERIFY(!QFile::exists(where + QStringLiteral(".pending")));
    }

    // The programming station: a counted download with the configuration's bytes, a failed
    // one, a cancelled one (nothing written: no run), then a verification with its readings.
    void stationFollowed() {
        StationRig s;
        Recording rec(location(QStringLiteral("sqlite")), &s.link);
        rec.bench.watch(&s.station, [] { return QByteArray("VNT-bytes"); });
        QCOMPARE(s.editor.ReadEprom(), EditorOutcome::Done);
        s.station.Reset();
        QCOMPARE(s.station.SendProgram(), bench::DownloadResult::Verified);
        s.model.setText(QStringLiteral("txt_Output_max"), 0, QStringLiteral("21"));
        s.rig.prompter.setFallback(Prompter::Answer::Cancel);
        QCOMPARE(s.station.SendProgram(), bench::DownloadResult::Cancelled);
        s.port.close();
        QCOMPARE(s.station.SendProgram(), bench::DownloadResult::PortClosed);
        s.port.open();
        s.setUpChannelA();
        QVERIFY(s.station.SetUpAndVerify());
        const QList<RunRecord> runs = rec.runs();
        QCOMPARE(runs.size(), 3);
        QCOMPARE(runs[0].kind, RunKind::Download);
        QCOMPARE(runs[0].outcome, Outcome::Passed);
        QCOMPARE(runs[0].steps.value(0).bytes, QByteArray("VNT-bytes"));
        QCOMPARE(runs[1].outcome, Outcome::Error);
        QCOMPARE(runs[1].message, QStringLiteral("Errore di comunicazione"));
        QCOMPARE(runs[2].kind, RunKind::Verification);
        QCOMPARE(runs[2].outcome, Outcome::Passed);
        const StepRecord& v = runs[2].steps.value(0);
        QCOMPARE(v.range, QString::fromUtf8("4 ÷ 20 V"));
        QCOMPARE(QStringList({v.zero, v.half, v.span}),
                 QStringList({"00.000 V", "05.000 V", "10.000 V"}));
        for (const RunRecord& r : runs)
            QCOMPARE(r.unit.unitId, QStringLiteral("S1"));
    }

    void productionFollowed_data() {
        QTest::addColumn<bool>("misread");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("steps");
        QTest::newRow("within tolerance") << false << 0 << int(Outcome::Passed) << 0;
        QTest::newRow("two misses") << true << 0 << int(Outcome::Failed) << 2;
        QTest::newRow("stopped") << false << 2 << int(Outcome::Stopped) << 0;
    }
    void productionFollowed() {
        QFETCH(bool, misread);
        QFETCH(int, stopAfter);
        QFETCH(int, outcome);
        QFETCH(int, steps);
        ProdRig r;
        bench::ProductionTest test(&r.link, &r.rig.generator, &r.rig.prompter);
        test.timings = bench::ProductionTestTimings().scaled(0);
        test.timings.operatorTimeScale = 1;
        if (misread)
            r.rig.bench.setFrequencyResponse(
                [](double f) { return f > 1500 ? std::round(f * 0.9) : f; });
        if (stopAfter > 0) {
            QObject::connect(&test, &bench::ProductionTest::reading, &test,
                             [&test, stopAfter, seen = 0](double) mutable {
                                 if (++seen == stopAfter)
                                     test.Stop();
                             });
        }
        Recording rec(location(QStringLiteral("sqlite")), &r.link);
        rec.bench.watch(&test);
        test.RunLinearity({1000, 2000, 250, 0.02, 0, 5});
        const QList<RunRecord> runs = rec.runs();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].kind, RunKind::ProductionTest);
        QCOMPARE(int(runs[0].outcome), outcome);
        QCOMPARE(runs[0].steps.size(), steps);
        QCOMPARE(runs[0].unit.modelByte, 7);
        if (steps > 0)
            QCOMPARE(runs[0].steps[0].note, QStringLiteral("1750-->1575."));
    }

    // The EEPROM write is recorded with the 256 bytes written; a write refused before
    // anything was sent is not a run.
    void eepromWritten() {
        StationRig s;
        Recording rec(location(QStringLiteral("sqlite")), &s.link);
        bench::EepromTool tool(s.link);
        QCOMPARE(rec.bench.writeEeprom(tool).kind, bench::EepromOutcome::Kind::NoImage);
        QVERIFY(tool.readDevice().ok());
        QVERIFY(tool.setImageByte(200, 0x5A));
        QVERIFY(rec.bench.writeEeprom(tool).ok());
        const QList<RunRecord> runs = rec.runs();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].kind, RunKind::Eeprom);
        QCOMPARE(runs[0].outcome, Outcome::Passed);
        QCOMPARE(runs[0].steps.value(0).bytes.size(), 256);
        QCOMPARE(quint8(runs[0].steps.value(0).bytes.at(200)), quint8(0x5A));
    }

    void cleanupTestCase() { m_pg.stop(); }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 6 && QByteArray(argv[1]) == "--write-runs")
        return writeRuns(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
    TestRecords test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_records.moc"
