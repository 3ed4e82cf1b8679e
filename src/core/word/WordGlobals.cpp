#include "WordGlobals.h"

std::shared_ptr<word::Application> gWordApp;
std::shared_ptr<word::Document> gWordDoc;
word::Global gWordGlobal;
