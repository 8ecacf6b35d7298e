// Targets: categorize under 2 µs per message, sign-in code extraction under 20 µs on a typical
// subject. The "per_message" counter is the time for one message.

#include "model/MessageSummary.h"
#include "model/SmartInbox.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QRandomGenerator>

using namespace solvane;

namespace {

constexpr int messageCount = 10000;

// Some senders have a display name with the address in angle brackets and others are a bare
// address, so `generated` handles both forms.
const char16_t *const senders[] = {
    u"Anna Kowalska <anna.kowalska@gmail.example>", u"no-reply@accounts.idp.example",
    u"notification@facebookmail.com", u"newsletter@shop.example", u"orders@store.example",
    u"jan@firma.example", u"info@bank.example", u"powiadomienia@allegro.example",
    u"team@startup.example", u"Do_Not_Reply@airline.example", u"digest@em.linkedin.com",
    u"max.mustermann@web.example",
};

// Three of the twelve hold a sign-in code. Others hold digits that are none, such as an order
// number, a time and a discount, so the extraction also meets numbers it should pass over.
const char16_t *const subjects[] = {
    u"Re: Lunch on Thursday?",
    u"Your verification code is 482913",
    u"Anna commented on your photo",
    u"Black Friday: 40% off everything, today only",
    u"Your order #A-1042 has shipped",
    u"Faktura VAT nr 12/2024 za usługi",
    u"Twój kod do logowania to 739104",
    u"Ihr Bestätigungscode lautet 830217",
    u"Przypomnienie: spotkanie jutro o 10:00",
    u"Weekly digest: 12 new posts in your network",
    u"Meeting notes and next steps for the Q3 plan",
    u"Nowa kolekcja już w sklepie – darmowa dostawa",
};

// The order of the draws is part of the fixed mix: one more draw, or a longer table, changes the
// messages that follow.
QList<MessageSummary> generated()
{
    QRandomGenerator random(42); // fixed seed: the same mix on every run
    QList<MessageSummary> summaries;
    summaries.reserve(messageCount);
    for (int i = 0; i < messageCount; ++i) {
        MessageSummary s;
        s.uid = quint32(i + 1);
        const QString sender = QString::fromUtf16(senders[random.bounded(int(std::size(senders)))]);
        const qsizetype open = sender.indexOf(u'<');
        s.from = MailAddress{std::nullopt, open >= 0 ? sender.mid(open + 1).chopped(1) : sender};
        s.subject = QString::fromUtf16(subjects[random.bounded(int(std::size(subjects)))]);
        // About a third of the messages are bulk and one in twenty is flagged, drawn independently
        // of sender and subject.
        s.isBulk = random.bounded(3) == 0;
        s.isFlagged = random.bounded(20) == 0;
        summaries.append(s);
    }
    return summaries;
}

// Built at the first call and then shared, so the benches that use it run over the same 10,000
// messages.
const QList<MessageSummary> &mail()
{
    static const QList<MessageSummary> summaries = generated();
    return summaries;
}

// The rate flag divides the message count by the elapsed time and the invert flag turns that into
// seconds per message: 1,000,000 messages in 0.5 s show as 500 ns. Call it after the loop, when
// the iteration count is final.
void perMessage(benchmark::State &state, qint64 messages)
{
    state.counters["per_message"] = benchmark::Counter(double(state.iterations()) * double(messages),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_categorize(benchmark::State &state)
{
    // One key is a whole address and the other a domain with its @, and both occur among the
    // senders.
    const SenderRules rules{{QStringLiteral("team@startup.example"), MailCategory::updates},
                            {QStringLiteral("@firma.example"), MailCategory::important}};
    for (auto _ : state) {
        for (const MessageSummary &s : mail())
            benchmark::DoNotOptimize(categorize(s, rules));
    }
    perMessage(state, mail().size());
}
BENCHMARK(BM_categorize);

// The same mail with an empty rule set, so the gap to BM_categorize shows what the rules cost.
void BM_categorizeWithoutRules(benchmark::State &state)
{
    const SenderRules rules;
    for (auto _ : state) {
        for (const MessageSummary &s : mail())
            benchmark::DoNotOptimize(categorize(s, rules));
    }
    perMessage(state, mail().size());
}
BENCHMARK(BM_categorizeWithoutRules);

void BM_extractSignInCodeSubjects(benchmark::State &state)
{
    for (auto _ : state) {
        for (const MessageSummary &s : mail())
            benchmark::DoNotOptimize(extractSignInCode(s.subject));
    }
    perMessage(state, mail().size());
}
BENCHMARK(BM_extractSignInCodeSubjects);

// A subject that does hold a code, timed alone; the mixed run above is mostly subjects without
// one.
void BM_extractSignInCodeTypicalSubject(benchmark::State &state)
{
    const QString subject = QStringLiteral("Your verification code is 482913");
    for (auto _ : state)
        benchmark::DoNotOptimize(extractSignInCode(subject));
    perMessage(state, 1);
}
BENCHMARK(BM_extractSignInCodeTypicalSubject);

// The subject has no digits, so the code can come only from the body. There it stands on a line of
// its own, followed by decoys: a reference number in a link, a year, a street number and a
// postcode.
void BM_extractSignInCodeBody(benchmark::State &state)
{
    const QString subject = QStringLiteral("Sign in to your account");
    QString body = QStringLiteral("Hello,\n\nUse the code below to finish signing in. It expires in 10 minutes.\n\n"
                                  "    739104\n\nIf you did not ask for it, ignore this message or visit "
                                  "https://help.service.example/security?ref=29384756 for help.\n\n");
    // Adds 2400 characters of filler between the code and the footer, to give the body a realistic
    // length.
    body += QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor. ").repeated(30);
    body += QStringLiteral("\n\u00a9 2024 Service Inc., 1455 Market Street, San Francisco, CA 94103. Unsubscribe.");
    for (auto _ : state)
        benchmark::DoNotOptimize(extractSignInCode(subject, body));
    perMessage(state, 1);
}
BENCHMARK(BM_extractSignInCodeBody);

// A hostile subject: one long line packed with keywords and candidates must stay linear.
void BM_extractSignInCodeLongLine(benchmark::State &state)
{
    // The repeated piece is 12 characters long, so a range of 4096 gives 341 copies, or 4092
    // characters.
    const QString subject = QStringLiteral("code 482913 ").repeated(int(state.range(0)) / 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(extractSignInCode(subject));
    state.SetComplexityN(state.range(0));
}
// Lengths grow fourfold from 4096 to 262,144. Complexity() without an argument fits the best
// matching curve to the times, so growth beyond linear shows in the report.
BENCHMARK(BM_extractSignInCodeLongLine)->RangeMultiplier(4)->Range(1 << 12, 1 << 18)->Complexity();

} // namespace

BENCHMARK_MAIN();
