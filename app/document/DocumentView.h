// DocumentView: what the document tells its views. A view registers with the document
// (CTrellikDoc::AddView), normally in its constructor, and unregisters in its destructor; every
// change to the document reaches each registered view but its sender as one OnUpdate call.
#pragma once

#include "app/document/HintCodes.h"

class DocumentView
{
public:
    virtual ~DocumentView() = default;
    // sender: the view that caused the change (it is not called), or null for the document and
    // the main frame. The hint object lives for the length of the call only.
    virtual void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) = 0;
};
