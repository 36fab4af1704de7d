// The register bytecode: one 64-bit instruction with an 8-bit opcode, three 8-bit operands
// (arg0 is usually the target register) and one 32-bit operand.
#pragma once
#include <cstdint>

#define SQ_OPCODES(X)                                                                                                  \
  X(LINE)                                                                                                              \
  X(LOAD) X(LOADINT) X(LOADFLOAT) X(LOADNULLS) X(LOADBOOL) X(LOADROOT) X(MOVE) X(DMOVE) X(GETK) X(GET) X(SET)          \
      X(NEWSLOT) X(NEWSLOTA) X(DELETE) X(PREPCALL) X(PREPCALLK) X(CALL) X(TAILCALL) X(RETURN) X(ADD) X(SUB) X(MUL)     \
          X(DIV) X(MOD) X(BITW) X(EQ) X(NE) X(CMP) X(JMP) X(JZ) X(JCMP) X(AND) X(OR) X(NOT) X(NEG) X(BWNOT) X(INC)     \
              X(INCL) X(PINC) X(PINCL) X(COMPARITH) X(GETOUTER) X(SETOUTER) X(NEWOBJ) X(APPENDARRAY) X(CLOSURE)        \
                  X(FOREACH) X(POSTFOREACH) X(TYPEOF) X(INSTANCEOF) X(EXISTS) X(CLONE) X(THROW) X(PUSHTRAP) X(POPTRAP) \
                      X(YIELD) X(RESUME) X(GETBASE) X(CLOSE) X(JCMPK)

enum SQOpcode : uint8_t {
#define SQ_OP_ENUM(name) _OP_##name,
  SQ_OPCODES(SQ_OP_ENUM)
#undef SQ_OP_ENUM
      _OP_COUNT
};

// ADD SUB MUL DIV MOD BITW EQ NE CMP: arg3 flag saying arg2 is a literal index, not a register
constexpr uint8_t kLiteralOperand = 0x80;
// BITW sub-operations (arg3)
enum SQBitwiseOp : uint8_t { BW_AND, BW_OR, BW_XOR, BW_SHIFTL, BW_SHIFTR, BW_USHIFTR };
// CMP sub-operations (arg3); CMP_EQ and CMP_NE only in JCMP and JCMPK
enum SQCmpOp : uint8_t { CMP_G, CMP_GE, CMP_L, CMP_LE, CMP_3W, CMP_EQ, CMP_NE };
// Whether a three-way result r satisfies the ordering op (CMP_G .. CMP_LE).
inline bool SqOrderHolds(int op, int64_t r) {
  switch (op) {
    case CMP_G: return r > 0;
    case CMP_GE: return r >= 0;
    case CMP_L: return r < 0;
    default: return r <= 0;
  }
}
// NEWOBJ kinds (arg3)
enum SQNewObjKind : uint8_t { NOT_TABLE, NOT_ARRAY, NOT_CLASS };
// APPENDARRAY source kinds (arg2)
enum SQAppendKind : uint8_t { AAT_STACK, AAT_LITERAL, AAT_INT, AAT_FLOAT, AAT_BOOL };

struct SQInstruction {
  SQInstruction() = default;
  SQInstruction(uint8_t o, int a0 = 0, int32_t a1 = 0, int a2 = 0, int a3 = 0)
      : _arg1(a1),
        op(o),
        _arg0(static_cast<uint8_t>(a0)),
        _arg2(static_cast<uint8_t>(a2)),
        _arg3(static_cast<uint8_t>(a3)) {}
  int32_t _arg1 = 0;
  uint8_t op = 0;
  uint8_t _arg0 = 0;
  uint8_t _arg2 = 0;
  uint8_t _arg3 = 0;
};
