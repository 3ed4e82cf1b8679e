#pragma once

// The Word objects the report windows share with the typing helpers.

#include "platform/word/Application.h"

#include <memory>

// The Word application of the running report; its Selection receives the typing.
extern std::shared_ptr<word::Application> gWordApp;
// The document being written.
extern std::shared_ptr<word::Document> gWordDoc;
// Word's global object (CentimetersToPoints, InchesToPoints).
extern word::Global gWordGlobal;
