#include "monitor/analysis/findings.h"

namespace tolvan::monitor::analysis {

Severity SeverityOf(FindingKind kind) {
    switch (kind) {
    case FindingKind::NoAnswer:
    case FindingKind::Retransmitted:
        return Severity::Info;
    case FindingKind::Nak:
    case FindingKind::Ret:
        return Severity::Warning;
    case FindingKind::LateAnswer:
    case FindingKind::InterByteGap:
    case FindingKind::Silent:
    case FindingKind::MissingAck:
    case FindingKind::ChecksumError:
    case FindingKind::Incomplete:
    case FindingKind::WrongAddress:
        break;
    }
    return Severity::Error;
}

std::string_view SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Info:
        return "info";
    case Severity::Warning:
        return "warning";
    case Severity::Error:
        break;
    }
    return "error";
}

std::string_view FindingName(FindingKind kind) {
    switch (kind) {
    case FindingKind::LateAnswer:
        return "late answer";
    case FindingKind::InterByteGap:
        return "inter-byte gap";
    case FindingKind::NoAnswer:
        return "no answer";
    case FindingKind::Silent:
        return "silent too long";
    case FindingKind::MissingAck:
        return "missing ACK";
    case FindingKind::Nak:
        return "NAK";
    case FindingKind::Ret:
        return "RET";
    case FindingKind::Retransmitted:
        return "retransmitted answer";
    case FindingKind::ChecksumError:
        return "checksum error";
    case FindingKind::WrongAddress:
        return "answer from the wrong address";
    case FindingKind::Incomplete:
        break;
    }
    return "incomplete answer";
}

std::string FindingText(const Finding& finding) {
    std::string out(FindingName(finding.kind));
    if (finding.limitUs > 0) {
        out += ": " + std::to_string(finding.measuredUs) + " us, limit " + std::to_string(finding.limitUs) +
               " us";
    }
    return out;
}

} // namespace tolvan::monitor::analysis
