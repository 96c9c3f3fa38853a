#pragma once
// Native error codes of the table-file writer and reader. Each field of the layout has its
// own code, so that the code tells which field failed.

enum TTblErrorCode : int {
    TblErrNoFields = 10131,
    TblErrLoadTableOpen = 10152,
    TblErrSaveTableOpen = 10153,
    TblErrTableNotFound = 10154,
    TblErrSetPosition = 10155,
    TblErrWriteHeader = 10156,
    TblErrWriteName = 10157,
    TblErrWriteDefCount = 10158,
    TblErrReadDefCount = 10159,
    TblErrReadHeader = 10160,
    TblErrSignature = 10161,
    TblErrVersionTooNew = 10162,
    TblErrReadName = 10163,
    TblErrWriteHeadNameLen = 10164, TblErrWriteHeadName = 10165, TblErrWriteHeadId = 10168,
    TblErrReadHeadNameLen = 10166, TblErrReadHeadName = 10167, TblErrReadHeadId = 10169,
    TblErrWriteFieldBase = 10170, TblErrWriteFieldAdvanced = 10171, TblErrWriteFieldSize = 10172,
    TblErrWriteBlobAlgorithm = 10175, TblErrWriteBlobLevel = 10176, TblErrWriteBlobBlockSize = 10177,
    TblErrWriteSeqId = 10178,
    TblErrWriteValueType = 10179, TblErrWriteValueNull = 10180, TblErrWriteValueLength = 10181, TblErrWriteValueData = 10182,
    TblErrReadValueType = 10183, TblErrReadValueNull = 10184, TblErrReadValueLength = 10185, TblErrReadValueData = 10186,
    TblErrReadFieldBase = 10187, TblErrReadFieldAdvanced = 10188, TblErrReadFieldSize = 10189,
    TblErrReadBlobAlgorithm = 10192, TblErrReadBlobLevel = 10193, TblErrReadBlobBlockSize = 10194,
    TblErrReadSeqId = 10195,
    TblErrWriteRecordWithBlobs = 10197, TblErrWriteBlobDescriptor = 10198, TblErrWriteBlobBytes = 10199,
    TblErrWriteRecord = 10200, TblErrReadRecord = 10201, TblErrSeekBlob = 10202,
    TblErrReadBlobDescriptor = 10203, TblErrReadBlobBytes = 10204,
    TblErrWriteSeqCount = 10205, TblErrWriteSeqType = 10206, TblErrWriteSeqValue = 10207 /* .. 10210 */, TblErrWriteSeqWrap = 10211,
    TblErrReadSeqType = 10212, TblErrReadSeqValue = 10213 /* .. 10216 */, TblErrReadSeqWrap = 10217,
    TblErrReadSeqCount = 10218,
    TblErrWriteConstraintType = 10219, TblErrReadConstraintType = 10220,
    TblErrWriteIndexCount = 10343,
    TblErrWriteIndexField = 10344 /* .. 10348 */, TblErrReadIndexField = 10349 /* .. 10353 */,
    TblErrWriteIndexColumn = 10354 /* .. 10357 */, TblErrReadIndexColumn = 10358 /* .. 10361 */,
    TblErrWritePageHead = 10362 /* .. 10367 */, TblErrWritePage = 10368,
    TblErrReadPageHead = 10369 /* .. 10374 */, TblErrReadPage = 10375,
    TblErrWriteBitCount = 10398, TblErrWriteBitSetCount = 10427, TblErrWriteBitBytes = 10400,
    TblErrReadBitCount = 10401, TblErrReadBitSetCount = 10426, TblErrReadBitBytes = 10402,
    TblErrWriteIdCounter = 10416, TblErrReadIdCounter = 10417,
    TblErrVersionBelow1_0 = 10443,
    TblErrWriteStore = 10444 /* .. 10448 */, TblErrReadStore = 10449 /* .. 10453 */,
    TblErrVersionBelow1_01 = 10454, TblErrFreeScan = 10454,
    TblErrVersionBelow1_02 = 10455,
    TblErrWriteSeqAutoInc = 10685 /* .. 10688 */, TblErrWriteAutoIncWrap = 10689,
    TblErrReadSeqAutoInc = 10690 /* .. 10693 */, TblErrReadAutoIncWrap = 10694,
    TblErrInvalidRecordNo = 10847,
    TblErrUnknownDataType = 30050,
    TblErrUnknownConstraintType = 30316,

    // Our own codes, for conditions the engine's set has no code for.
    TblErrCompress = 10901,            // the body could not be compressed
    TblErrDecompress = 10902,          // the body could not be decompressed (damaged, truncated)
    TblErrUnsupportedAlgorithm = 10903,
    TblErrWriteBody = 10904,           // the (compressed) body could not be written to the target
    TblErrReadCompressedBody = 10905,  // the compressed body is shorter than the header says
    TblErrNotSeekable = 10906,         // a stream without random access
    TblErrInvalidImage = 10907,        // the writer was given an inconsistent table
};
