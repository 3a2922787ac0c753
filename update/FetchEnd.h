#pragma once
// How a finished HTTP transfer is judged: from what the transfer ended with (error, status,
// byte counts, stall, abort) to one outcome and a text for the user. Pure, so that every way a
// download can end is tested without a network.

#include <QNetworkReply>
#include <QString>

enum class FetchOutcome {
  Success,           // status 200..298 and every announced byte arrived
  ConnectionFailed,  // no connection to the server or the proxy was made
  HttpFailure,       // the server answered with status 400 or more
  Broken,            // any other end: cut short, stalled, too large, unhandled status, local
                     // write error
  Aborted            // ended by Abort
};

struct FetchFacts {
  bool Aborted = false;
  bool Stalled = false;      // no data for StallMs
  bool RequestSent = false;  // a connection was made and the request went out
  int StallMs = 0;
  QNetworkReply::NetworkError Error = QNetworkReply::NoError;
  QString ErrorText;      // the network layer's description of Error
  int Status = 0;         // HTTP status of the last answer (after redirections), 0 = none
  qint64 Received = 0;    // body bytes written to the file
  qint64 Announced = 0;   // "Content-Length", 0 when none
  QString ContentType;    // "Content-Type" of the last answer, empty when none
  QString WriteError;     // not empty when the body file could not be written
  bool TooLarge = false;  // stopped: the answer is (or announced) more than Limit bytes
  qint64 Limit = 0;
};

struct FetchEnd {
  FetchOutcome Outcome = FetchOutcome::Broken;
  QString Detail;  // why a Broken or HttpFailure transfer failed, for the message
};

FetchEnd ClassifyFetchEnd(const FetchFacts& facts);

// A size limit as a message gives it: "1024 MB", or "1000 bytes" when it is no whole number of
// megabytes.
QString SizeText(qint64 bytes);
