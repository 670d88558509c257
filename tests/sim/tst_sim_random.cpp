// Random input of a fixed seed and count: the interpreter and loader must survive anything on the line.
#include "sim/SimDevice.h"

#include <QTest>
#include <random>

using namespace quorvansim;

class TestSimRandom : public QObject
{
    Q_OBJECT
private slots:
    void survivesRandomInput();
};

// The fixed seed makes every run feed the same 20000 rounds, so a failure repeats. Most device
// faults are switched on together, so random input also reaches their branches.
void TestSimRandom::survivesRandomInput()
{
    std::mt19937 random(20240601);
    TSimFaults faults;
    faults.SilentEvery = 13;
    faults.Params.Refused = {"9972"};
    faults.Params.RefusedWrites = {"9973"};
    faults.OkFirst = true;
    faults.NearMiss = true;
    faults.NulLineEvery = 5;
    faults.Split = {7, 30};
    faults.Late = {11, 40};
    faults.LoaderTrailing = true;
    faults.EotAnswer = TEotAnswer::Nak;
    faults.CallEveryMs = 90;
    TSimDevice d(TSimState{}, 9600, TSimTiming{50, 200, 20, 30, 10, 40, 0}, faults, TChargeSim(600, 3));
    // Pieces that lead into every branch: parameter operands, rate changes, the loader and its frames.
    std::vector<std::string> pieces = {"AT",   "ATI0",  "AT&HU",   "AT&HX", "ATUPX",
                                       "Y",    "N",     "AT&HP\"", "\"",    "?",
                                       "=",    "/",     "\r",      "\n",    std::string(1, '\0'),
                                       "\x01", "\x02",  "\x04",    "\x18",  "\xff",
                                       "9600", "38400", "12345678"};
    // Every parameter code and its alternate code from DeviceParams joins the pieces, so parameter
    // operands can be put together by chance.
    for (const DeviceParams::TParam& p : DeviceParams::Params) {
        pieces.emplace_back(p.Code);
        pieces.emplace_back(p.AltCode);
    }
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    int64_t now = 0;
    size_t sent = 0;
    // A kind k of 0 to 6 joins 1 + k random pieces. A kind of 7 to 9 gives 1 + k runs of 200
    // random bytes, for example 1600 bytes for k = 7. Time then moves on by 0 to 63 ms, in steps
    // of 7.
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        const int k = kind(random);
        for (int n = 0; n < 1 + k; ++n) {
            if (k < 7)
                input += pieces[pick(random)];
            else
                for (int b = 0; b < 200; ++b)
                    input.push_back(static_cast<char>(byte(random)));
        }
        now += kind(random) * 7;
        d.Feed(input, now);
        d.Tick(now);
        // Output, state changes and new images are taken each round, so nothing piles up. Every
        // output chunk must carry a positive rate.
        for (const TOutChunk& c : d.TakeOutput()) {
            QVERIFY(c.Rate > 0);
            sent += c.Bytes.size();
        }
        d.TakeStateChanged();
        d.TakeNewImage();
    }
    // Over all the rounds, the device must have sent something.
    QVERIFY(sent > 0);
}

QTEST_APPLESS_MAIN(TestSimRandom)
#include "tst_sim_random.moc"
