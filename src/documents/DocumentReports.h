#pragma once

// Registers the printed-document windows with the report picker.
void RegisterDocumentWindows();
