#pragma once

#include "alarmsound.h"
#include "c_rest.h"
#include "fakerestserver.h"

// How long a test waits for a sign of the program at the most: never less
// than the program itself would wait before it gives the sign (or gives up
// and says so), so that a slow machine fails no test where the program
// would still have waited. A sign that comes is taken at once; only one
// that never comes takes this long.

// A sign that transfers of the REST client bring: the request at the
// service, its reply handled, what the reply sets going. The client gives
// a transfer up at its deadline, at the most the long one of a large reply
// (the tree, the alarm lists, a log); many signs need two transfers one
// after the other (a login, then the tree): twice that.
constexpr int TransferWaitMs = 2 * c_rest::LargeReplyDeadlineMs;
static_assert(FakeRestServer::RequestWaitMs >= TransferWaitMs, "the service's wait for requests is as long");

// An answer of the sound thread (heard, unheard, probed, or its question
// to an output): the client gives an output AlarmSound::UnheardMs to open
// before it tells a start unheard, and the thread may still be opening one
// for what was posted before, its own open following: twice that.
constexpr int SoundWaitMs = 2 * AlarmSound::UnheardMs;
