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
#include "stationrig.h"
#include "testfiles.h"
#include "texts.h"

#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vantelso;
using namespace vantelso::records;

namespace {

RunRecord sampleRun(const QString& unit, int steps, int seconds = 0) {
    RunRecord r;
    r.unit = {unit, u"RSX7030"_s, 12, 0, 0x41, 0xFF};
    r.started = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC).addSecs(seconds);
    r.finished = r.started.addSecs(95);
    r.benchHost = u"banco-2"_s;
    r.operatorName = u"Rossi"_s;
    r.instruments = u"supply=Com4; meter=Com3"_s;
    r.outcome = Outcome::Failed;
    r.message = u"zero, \"fuori\"\nlimite"_s;
    for (int i = 0; i < steps; ++i) // every third step writes no constant
        r.steps.append({u"90 mV A ÷ %1"_s.arg(i), u"56.52"_s, u"0.000"_s, u"45.001"_s, u"90.000"_s,
                        i % 2 == 0, i % 3 == 0 ? -1 : 40 + i,
                        i % 3 == 0 ? QByteArray() : QByteArray("\x00\x80\xff", 3),
                        u"n%1"_s.arg(i)});
    return r;
}

std::unique_ptr<RecordStore> openStore(const QString& location,
                                       int upTo = RecordStore::kLatestVersion) {
    QString why;
    auto store = std::make_unique<RecordStore>(*StoreLocation::parse(location, &why));
    if (!store->open(&why, upTo))
        qWarning("open %s: %s", qPrintable(location), qPrintable(why));
    return store;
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
        RunRecord r = sampleRun(u"%1-%2"_s.arg(prefix).arg(n % 7), steps, n);
        QString why;
        if (store->write(&r, &why) != RecordStore::Written::Stored) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
    }
    return 0;
}

// "S1 download passed": each run's unit, kind and outcome, oldest first.
QStringList summary(const QList<RunRecord>& runs) {
    QStringList out;
    for (const RunRecord& r : runs)
        out << u"%1 %2 %3"_s.arg(r.unit.unitId, KindName(r.kind), OutcomeName(r.outcome));
    return out;
}

// A bench recorder over a fresh SQLite file; the operator's messages go to `prompter`.
struct Recording {
    explicit Recording(const QString& path, const DeviceLink* link)
        : recorder({path, path + u".pending"_s, 1000}, &prompter, texts), bench(recorder, link) {
        bench.setUnitId(u"S1"_s);
    }
    QList<RunRecord> runs() { return allRuns(*openStore(recorder.locationText())); }
    ScriptedPrompter prompter;
    Texts texts;
    Recorder recorder;
    BenchRecorder bench;
};

} // namespace

// A fresh database on the row's backend. Skipped only where the PostgreSQL server is not
// installed; one that will not start is a fault.
#define FRESH_DATABASE(name)                                                                       \
    QFETCH(QString, backend);                                                                      \
    if (backend == u"postgresql"_s && !LocalPostgres::installed())                                 \
        QSKIP(qPrintable(m_pgWhy));                                                                \
    QVERIFY2(backend != u"postgresql"_s || m_pg.running(), qPrintable(m_pgWhy));                   \
    const QString name = location(backend)

class TestRecords : public QObject {
    Q_OBJECT

    LocalPostgres m_pg; // stops its server with the test object
    QString m_pgWhy;
    QTemporaryDir m_dir;

    // Each test row gets a database of its own.
    QString location(const QString& backend) {
        return backend == u"postgresql"_s
                   ? m_pg.newDatabase()
                   : m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128) + u".sqlite"_s);
    }
    void backends() {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << u"sqlite"_s;
        QTest::newRow("postgresql") << u"postgresql"_s;
    }
private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        if (!m_pg.start(&m_pgWhy))
            qWarning("PostgreSQL tests skipped: %s", qPrintable(m_pgWhy));
    }

    // A refused text has an empty display and a reason; a password is never shown.
    void locations_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("display");
        QTest::newRow("file") << "/data/rec.sqlite" << u"/data/rec.sqlite"_s;
        QTest::newRow("server") << "postgresql://bench:secret@db.factory:5433/records"
                                << "postgresql://bench@db.factory:5433/records";
        QTest::newRow("socket") << "postgresql:///records?host=/run/postgresql&user=bench"
                                << "postgresql://bench@/records?host=/run/postgresql";
        QTest::newRow("no database") << "postgresql://db.factory/" << QString();
        QTest::newRow("other scheme") << "mysql://db/records" << QString();
    }
    void locations() {
        QFETCH(QString, text);
        QFETCH(QString, display);
        QString why;
        const auto l = StoreLocation::parse(text, &why);
        QCOMPARE(l ? l->display() : QString(), display);
        QCOMPARE(l ? l->postgres : why.isEmpty(), display.startsWith(u"postgresql:"_s));
    }

    void roundTrip_data() { backends(); }
    void roundTrip() {
        FRESH_DATABASE(where);
        auto store = openStore(where);
        QCOMPARE(store->schemaVersion(), RecordStore::kLatestVersion);
        QList<RunRecord> written{sampleRun(u"U1"_s, 6, 0), sampleRun(u"U2"_s, 0, 3600),
                                 sampleRun(u"U1"_s, 2, 7200)};
        written[1].kind = RunKind::Download;
        written[1].outcome = Outcome::Passed;
        // A later run that did not identify the unit keeps what the first one learnt.
        written[2].unit.model.clear();
        written[2].unit.idByte3 = -1;
        QString why;
        for (RunRecord& r : written) // each gets its id, which the JSON below holds
            QVERIFY2(store->write(&r, &why) == RecordStore::Written::Stored, qPrintable(why));
        written[2].unit = written[0].unit;
        RunRecord again = written[0];
        QCOMPARE(store->write(&again, &why), RecordStore::Written::AlreadyPresent);

        const QList<RunRecord> read = allRuns(*store);
        QCOMPARE(read.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(QJsonDocument(RunToJson(read[i])).toJson(),
                     QJsonDocument(RunToJson(written[i])).toJson());
        const auto uuids = [&](const RecordStore::Filter& filter) {
            QStringList found;
            for (const RunRecord& r : store->runs(filter, &why).value_or(QList<RunRecord>{}))
                found << r.uuid;
            return found;
        };
        QCOMPARE(uuids({u"U1"_s, {}, 0, 0}), QStringList({written[0].uuid, written[2].uuid}));
        QCOMPARE(uuids({{}, written[1].started, 0, 0}),
                 QStringList({written[1].uuid, written[2].uuid}));
        QCOMPARE(uuids({{}, {}, 0, 1}), QStringList({written[2].uuid}));
    }

    // A database made by the first schema is brought up to date with its runs kept; a newer
    // schema than the program knows is refused rather than written into.
    void migration_data() { backends(); }
    void migration() {
        FRESH_DATABASE(where);
        RunRecord r = sampleRun(u"U9"_s, 3);
        QString why;
        auto store = openStore(where, 1);
        QCOMPARE(store->schemaVersion(), 1);
        QCOMPARE(store->write(&r, &why), RecordStore::Written::Stored);
        store.reset();
        store = openStore(where);
        QCOMPARE(store->schemaVersion(), RecordStore::kLatestVersion);
        const QList<RunRecord> runs = allRuns(*store);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0].steps.size(), 3);
        // A newer program's records, made through the store's connection (the only one open).
        QSqlQuery newer(QSqlDatabase::database(QSqlDatabase::connectionNames().value(0)));
        QVERIFY2(newer.exec(u"UPDATE schema_version SET version = 99"_s),
                 qPrintable(newer.lastError().text()));
        store.reset();
        store = openStore(where);
        QVERIFY(!store->isOpen());
        QVERIFY(!store->open(&why));
        QVERIFY2(why.contains(u"99"_s), qPrintable(why));
    }

    void twoWriters_data() { backends(); }
    void twoWriters() {
        FRESH_DATABASE(where);
        // Both start on an empty database, so both may try to create the schema; and both
        // write runs of the same units.
        const int count = 40;
        QProcess a, b;
        for (QProcess* p : {&a, &b}) {
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {u"--write-runs"_s, where, u"U"_s, QString::number(count), u"4"_s});
        }
        for (QProcess* p : {&a, &b}) // a writer's reason is on this program's error output
            QVERIFY(p->waitForFinished(90000) && p->exitCode() == 0);
        const QList<RunRecord> runs = allRuns(*openStore(where));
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
        FRESH_DATABASE(where);
        openStore(where);
        QRandomGenerator random(25);
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {u"--write-runs"_s, where, u"K"_s, u"0"_s, u"60"_s});
            QVERIFY(child.waitForReadyRead(20000)); // started, and writing

            QTest::qSleep(int(random.bounded(5, 60)));
            child.kill();
            QVERIFY(child.waitForFinished(5000));
        }
        auto store = openStore(where);
        const QList<RunRecord> runs = allRuns(*store); // empty where the store did not open
        QVERIFY(!runs.isEmpty());
        for (const RunRecord& r : runs)
            QCOMPARE(r.steps.size(), 60);
        RunRecord r = sampleRun(u"after"_s, 1);
        QString why;
        QCOMPARE(store->write(&r, &why), RecordStore::Written::Stored);
    }

    // What the operator is told when the records refuse a run, and where the run goes.
    void fallback_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("messageId");
        QTest::newRow("cannot open") << "open" << own::RecordsCannotOpen;
        QTest::newRow("locked by another bench") << "locked" << own::RecordsCannotWrite;
        QTest::newRow("server gone") << "server" << own::RecordsCannotWrite;
        QTest::newRow("fallback unwritable too") << "nowhere" << own::RecordsLost;
    }
    void fallback() {
        QFETCH(QString, failure);
        QFETCH(int, messageId);
        const bool lost = failure == u"nowhere"_s; // the run is in neither place
        QTemporaryDir dir;
        // A plain file where a folder should be: nothing can be created under it, even by root.
        const QString blocker = dir.filePath(u"not-a-folder"_s);
        QFile(blocker).open(QIODevice::WriteOnly);
        // The records, and the fallback file, under it where they must fail.
        const QString records = failure == u"open"_s || lost ? blocker : dir.path();
        Recorder::Config config{records + u"/records.sqlite"_s,
                                (lost ? blocker : dir.path()) + u"/pending.jsonl"_s, 100};
        QString why;
        if (failure == u"server"_s) { // the test case's server, stopped and started again below
            if (!LocalPostgres::installed())
                QSKIP(qPrintable(m_pgWhy));
            QVERIFY2(m_pg.running(), qPrintable(m_pgWhy));
            config.location = m_pg.newDatabase();
        }
        Texts english;
        english.setLanguage(Texts::English);
        ScriptedPrompter prompter;
        prompter.setFallback(Prompter::Answer::Ok);
        Recorder recorder(config, &prompter, english);
        if (failure == u"locked"_s || failure == u"server"_s)
            QCOMPARE(recorder.record(sampleRun(u"U0"_s, 1)).where, Recorder::Where::Database);
        if (failure == u"locked"_s) {
            // Another bench holds the write lock for longer than this one waits.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"locker"_s);
            db.setDatabaseName(config.location);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(u"BEGIN EXCLUSIVE"_s));
        }
        if (failure == u"server"_s)
            m_pg.stop();
        const RunRecord run = sampleRun(u"U7"_s, 5);
        const Recorder::Result result = recorder.record(run);
        // Up again before any check, so that a failing one leaves the tests after it a server.
        QVERIFY2(failure != u"server"_s || m_pg.startServer(&why), qPrintable(why));
        QCOMPARE(result.where, lost ? Recorder::Where::Nowhere : Recorder::Where::Fallback);
        QCOMPARE(result.unitId, u"U7"_s);
        QCOMPARE(prompter.questions().size(), 1);
        const auto& told = prompter.questions().first();
        QCOMPARE(told.text, result.message);
        QCOMPARE(told.icon, lost ? Prompter::Icon::Critical : Prompter::Icon::Warning);
        const QString pattern = english.lang(messageId);
        QVERIFY2(told.text.startsWith(pattern.left(pattern.indexOf(u'%'))), qPrintable(told.text));
        QVERIFY(told.text.contains(QDir::toNativeSeparators(config.fallbackPath)));
        QVERIFY(!lost || told.text.contains(u"U7"_s));
        if (lost)
            return;
        QSqlDatabase::removeDatabase(u"locker"_s); // closes it, where it was made: no lock left

        // Import into working records: once, then never twice; a line cut by a kill is
        // skipped and counted.
        QVERIFY(WriteTestFile(config.fallbackPath,
                              ReadTestFile(config.fallbackPath) + "{\"uuid\":\"cut"));
        auto store = openStore(dir.filePath(u"good.sqlite"_s));
        // Stored, already present, unreadable.
        const auto counts = [&] {
            const auto n = ImportFallback(*store, config.fallbackPath, &why);
            return n ? QList<int>({n->stored, n->alreadyPresent, n->unreadable}) : QList<int>();
        };
        QCOMPARE(counts(), QList<int>({1, 0, 1}));
        QCOMPARE(counts(), QList<int>({0, 1, 1}));
        const QList<RunRecord> runs = allRuns(*store);
        QCOMPARE(summary(runs), QStringList(u"U7 calibration failed"_s));
        QCOMPARE(runs[0].steps.size(), 5);
        QCOMPARE(runs[0].steps[1].bytes, run.steps[1].bytes);
        // A run appended after the cut line still reads.
        RunRecord later = sampleRun(u"U8"_s, 1);
        later.uuid = u"later"_s;
        QVERIFY(AppendFallback(config.fallbackPath, later, &why));
        QCOMPARE(counts(), QList<int>({1, 1, 1}));
    }

    // A server restarted between two runs: the dropped connection is replaced and the run
    // stored, with nothing to tell the operator.
    void serverRestarted() {
        if (!LocalPostgres::installed())
            QSKIP(qPrintable(m_pgWhy));
        QVERIFY2(m_pg.running(), qPrintable(m_pgWhy));
        const QString where = m_pg.newDatabase();
        ScriptedPrompter prompter;
        Texts texts;
        Recorder recorder({where, m_dir.filePath(u"restart.jsonl"_s), 1000}, &prompter, texts);
        QCOMPARE(recorder.record(sampleRun(u"R1"_s, 2)).where, Recorder::Where::Database);
        m_pg.stop();
        QString why;
        QVERIFY2(m_pg.startServer(&why), qPrintable(why));
        QCOMPARE(recorder.record(sampleRun(u"R2"_s, 2)).where, Recorder::Where::Database);
        QVERIFY(prompter.questions().isEmpty());
        QCOMPARE(allRuns(*openStore(where)).size(), 2);
    }

    // A calibration on the simulated bench, followed from the outside: one run with a step
    // per range, under the unit id scanned (the scanner's tab dropped).
    void calibrationFollowed() {
        CalRig rig(u"RSX7030"_s);
        const QString where = location(u"sqlite"_s);
        Recording rec(where, &rig.link);
        rec.bench.setUnitId(u" U1\t"_s);
        rec.bench.setOperatorName(u"Rossi"_s);
        rec.bench.setInstruments(&rig.rig.instruments);
        rec.bench.watch(&rig.run);
        QSignalSpy recorded(&rec.bench, &BenchRecorder::recorded);
        QVERIFY(!rig.run.RunCalibration().error);
        QCOMPARE(recorded.size(), 1);
        const auto result = recorded.first().first().value<Recorder::Result>();
        QVERIFY2(result.where == Recorder::Where::Database, qPrintable(result.message));
        QCOMPARE(rec.bench.unitId(), u"U1"_s);
        const QList<RunRecord> runs = rec.runs();
        QCOMPARE(summary(runs), QStringList(u"U1 calibration passed"_s));
        const RunRecord& r = runs.first();
        QCOMPARE(QStringList({r.unit.model, r.operatorName}), QStringList({"RSX7030", "Rossi"}));
        QVERIFY(r.instruments.contains(u"meter="_s));
        QCOMPARE(r.steps.size(), rig.run.report.size());
        QVERIFY(r.started <= r.finished);
        QVERIFY(std::ranges::all_of(r.steps, [](auto& s) { return s.passed && !s.k.isEmpty(); }));
        QVERIFY(!QFile::exists(where + u".pending"_s));
    }

    // The programming station: a counted download with the configuration's bytes, a failed
    // one, a cancelled one (nothing written: no run), then a verification with its readings.
    // Then the EEPROM write, recorded with the 256 bytes written; a write refused before
    // anything was sent is not a run.
    void stationFollowed() {
        StationRig s;
        Recording rec(location(u"sqlite"_s), &s.link);
        rec.bench.watch(&s.station, [] { return QByteArray("VNT-bytes"); });
        QCOMPARE(s.editor.ReadEprom(), EditorOutcome::Done);
        s.station.Reset();
        QCOMPARE(s.station.SendProgram(), bench::DownloadResult::Verified);
        s.model.setText(u"txt_Output_max"_s, 0, u"21"_s);
        s.rig.prompter.setFallback(Prompter::Answer::Cancel);
        QCOMPARE(s.station.SendProgram(), bench::DownloadResult::Cancelled);
        s.port.close();
        QCOMPARE(s.station.SendProgram(), bench::DownloadResult::PortClosed);
        s.port.open();
        s.setUpChannelA();
        QVERIFY(s.station.SetUpAndVerify());
        bench::EepromTool tool(s.link);
        QCOMPARE(rec.bench.writeEeprom(tool).kind, bench::EepromOutcome::Kind::NoImage);
        QVERIFY(tool.readDevice().ok());
        QVERIFY(tool.setImageByte(200, 0x5A));
        QVERIFY(rec.bench.writeEeprom(tool).ok());
        const QList<RunRecord> runs = rec.runs();
        QCOMPARE(summary(runs),
                 QStringList({u"S1 download passed"_s, u"S1 download error"_s,
                              u"S1 verification passed"_s, u"S1 eeprom-write passed"_s}));
        QCOMPARE(runs[0].steps.value(0).bytes, QByteArray("VNT-bytes"));
        QCOMPARE(runs[1].message, u"Errore di comunicazione"_s);
        const StepRecord& v = runs[2].steps.value(0);
        QCOMPARE(QStringList({v.range, v.zero, v.half, v.span}),
                 QStringList({"4 ÷ 20 V", "00.000 V", "05.000 V", "10.000 V"}));
        QCOMPARE(runs[3].steps.value(0).bytes.size(), 256);
        QCOMPARE(quint8(runs[3].steps.value(0).bytes.at(200)), quint8(0x5A));
    }

    void productionFollowed_data() {
        QTest::addColumn<bool>("misread");
        QTest::addColumn<int>("stopAfter");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("within tolerance") << false << 0 << "passed";
        QTest::newRow("two misses") << true << 0 << "failed";
        QTest::newRow("stopped") << false << 2 << "stopped";
    }
    void productionFollowed() {
        QFETCH(bool, misread);
        QFETCH(int, stopAfter);
        QFETCH(QString, outcome);
        ProdRig r;
        bench::ProductionTest test(&r.link, &r.rig.generator, &r.rig.prompter);
        test.timings = bench::ProductionTestTimings().scaled(0);
        test.timings.operatorTimeScale = 1;
        if (misread)
            r.rig.bench.setFrequencyResponse(
                [](double f) { return f > 1500 ? std::round(f * 0.9) : f; });
        if (stopAfter > 0)
            QObject::connect(&test, &bench::ProductionTest::reading, &test,
                             [&test, stopAfter, seen = 0](double) mutable {
                                 if (++seen == stopAfter)
                                     test.Stop();
                             });
        Recording rec(location(u"sqlite"_s), &r.link);
        rec.bench.watch(&test);
        test.RunLinearity({1000, 2000, 250, 0.02, 0, 5});
        const QList<RunRecord> runs = rec.runs();
        QCOMPARE(summary(runs), QStringList(u"S1 production-test "_s + outcome));
        QCOMPARE(runs[0].steps.size(), misread ? 2 : 0); // the points missed
        QCOMPARE(runs[0].unit.modelByte, 7);
        if (misread)
            QCOMPARE(runs[0].steps[0].note, u"1750-->1575."_s);
    }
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
