// CSoundBankObject: a document item kind with no data or operations of its own yet.
#pragma once

class CSoundBankObject
{
public:
    CSoundBankObject() = default;
    ~CSoundBankObject() = default;
};
