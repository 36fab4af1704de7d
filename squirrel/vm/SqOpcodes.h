// The register bytecode: one 64-bit instruction with an 8-bit opcode, three 8-bit operands
// (A0 = _arg0, usually the target register; A2, A3) and one 32-bit operand (A1 = _arg1).
#pragma once
#include <cstdint>

// Operands: A0, A2, A3 are 8-bit, A1 is 32-bit (signed). R(x) is register x of the running
// frame (stack slot base + x), K(x) literal x of the running function, RK the right operand of
// a binary op: K(A2) when A3 has kLiteralOperand, else R(A2). Jumps count from the next
// instruction. A target A0 of kNoTarget means the result is dropped.
// clang-format off
#define SQ_OPCODES(X)                                                                                      \
  X(LINE)        /* A1 line                      the debug hook's line event                            */ \
  X(LOAD)        /* R(A0) = K(A1)                                                                       */ \
  X(LOADINT)     /* R(A0) = A1                                                                          */ \
  X(LOADFLOAT)   /* R(A0) = the float whose bits are A1                                                 */ \
  X(LOADNULLS)   /* R(A0) .. R(A0 + A1 - 1) = null                                                      */ \
  X(LOADBOOL)    /* R(A0) = A1 != 0                                                                     */ \
  X(LOADROOT)    /* R(A0) = the root table                                                              */ \
  X(MOVE)        /* R(A0) = R(A1)                                                                       */ \
  X(DMOVE)       /* R(A0) = R(A1); R(A2) = R(A3)                                                        */ \
  X(GETK)        /* R(A0) = R(A2)[K(A1)]                                                                */ \
  X(GET)         /* R(A0) = R(A1)[R(A2)]                                                                */ \
  X(SET)         /* R(A1)[R(A2)] = R(A3); R(A0) = R(A3)                                                 */ \
  X(NEWSLOT)     /* R(A1)[R(A2)] <- R(A3); R(A0) = R(A3)                                                */ \
  X(NEWSLOTA)    /* class R(A1): member R(A2) <- R(A3); A0 bit 0: attributes in R(A2 - 1), bit 1: static */ \
  X(DELETE)      /* R(A0) = delete R(A1)[R(A2)]                                                         */ \
  X(PREPCALL)    /* R(A0) = R(A2)[R(A1)]; R(A3) = R(A2)      (a method and its this; A3 is A0 + 1)      */ \
  X(PREPCALLK)   /* R(A0) = R(A2)[K(A1)]; R(A3) = R(A2)                                                 */ \
  X(CALL)        /* R(A0) = R(A1)(A3 arguments R(A2) ..., this first)                                   */ \
  X(TAILCALL)    /* as CALL; the callee takes over the running frame                                    */ \
  X(RETURN)      /* return R(A1); A0 kNoTarget: return null                                             */ \
  X(ADD)         /* R(A0) = R(A1) + RK                                                                  */ \
  X(SUB)         /* R(A0) = R(A1) - RK                                                                  */ \
  X(MUL)         /* R(A0) = R(A1) * RK                                                                  */ \
  X(DIV)         /* R(A0) = R(A1) / RK                                                                  */ \
  X(MOD)         /* R(A0) = R(A1) % RK                                                                  */ \
  X(BITW)        /* R(A0) = R(A1) op RK; op = A3 without kLiteralOperand, an SQBitwiseOp                */ \
  X(EQ)          /* R(A0) = R(A1) == RK                                                                 */ \
  X(NE)          /* R(A0) = R(A1) != RK                                                                 */ \
  X(CMP)         /* R(A0) = R(A1) op RK; op = A3 without kLiteralOperand, CMP_G .. CMP_3W               */ \
  X(JMP)         /* jump by A1                                                                          */ \
  X(JZ)          /* jump by A1 when R(A0) is false                                                      */ \
  X(JCMP)        /* jump by A1 unless R(A0) op R(A2); op = A3, an SQCmpOp other than CMP_3W             */ \
  X(AND)         /* when R(A2) is false: R(A0) = R(A2), jump by A1                                      */ \
  X(OR)          /* when R(A2) is true: R(A0) = R(A2), jump by A1                                       */ \
  X(NOT)         /* R(A0) = !R(A1)                                                                      */ \
  X(NEG)         /* R(A0) = -R(A1)                                                                      */ \
  X(BWNOT)       /* R(A0) = ~R(A1)                                                                      */ \
  X(INC)         /* R(A0) = (R(A1)[R(A2)] += A3)             (A3 a signed 8-bit step)                   */ \
  X(INCL)        /* R(A0) = (R(A1) += A3)                                                               */ \
  X(PINC)        /* R(A0) = R(A1)[R(A2)], then R(A1)[R(A2)] += A3                                       */ \
  X(PINCL)       /* R(A0) = R(A1), then R(A1) += A3                                                     */ \
  X(COMPARITH)   /* R(A0) = (R(A1 >> 16)[R(A2)] op= R(A1 & 0xFFFF)); op = A3, the char + - * / %       */ \
  X(GETOUTER)    /* R(A0) = outer A1 of the running closure                                             */ \
  X(SETOUTER)    /* outer A1 = R(A2); R(A0) = R(A2)                                                     */ \
  X(NEWOBJ)      /* R(A0) = a new A3 (SQNewObjKind): table of A1 slots, array of A1 reserved, or class  */ \
                 /*   with base R(A1) (A1 -1: none) and attributes R(A2) (A2 kNoTarget: none)          */ \
  X(APPENDARRAY) /* R(A0).append(v); A2 (SQAppendKind) says v: R(A1), K(A1), A1, A1's float bits, bool */ \
  X(CLOSURE)     /* R(A0) = a closure of the running function's nested function A1                      */ \
  X(FOREACH)     /* step R(A0) into key R(A2), value R(A2 + 1), iterator R(A2 + 2); at the end jump by  */ \
                 /*   A1, else go on after the POSTFOREACH that follows                                 */ \
  X(POSTFOREACH) /* jump by A1 - 1 when R(A0) is a generator that has ended                             */ \
  X(TYPEOF)      /* R(A0) = typeof R(A1)                                                                */ \
  X(INSTANCEOF)  /* R(A0) = R(A1) instanceof R(A2)                                                      */ \
  X(EXISTS)      /* R(A0) = R(A1) in R(A2)                                                              */ \
  X(CLONE)       /* R(A0) = clone R(A1)                                                                 */ \
  X(THROW)       /* throw R(A0)                                                                         */ \
  X(PUSHTRAP)    /* a trap: an error goes to R(A0) and execution jumps by A1                            */ \
  X(POPTRAP)     /* drop A0 traps                                                                       */ \
  X(YIELD)       /* yield R(A1); A0 kNoTarget: yield null                                               */ \
  X(RESUME)      /* R(A0) = resume R(A1)                                                                */ \
  X(GETBASE)     /* R(A0) = the base class of the running method's class, or null                       */ \
  X(CLOSE)       /* close the outers open on R(A1) and above                                            */ \
  X(JCMPK)       /* jump by A1 unless R(A0) op K(A2); op = A3 as in JCMP                                */ \
  X(ADDI)        /* R(A0) = R(A2) + A1                                                                  */ \
  X(SUBI)        /* R(A0) = R(A2) - A1                                                                  */ \
  X(JCMPI)       /* jump by A1 unless R(A0) op A2 (a signed 8-bit integer); op = A3 as in JCMP          */
// clang-format on

enum SQOpcode : uint8_t {
#define SQ_OP_ENUM(name) _OP_##name,
  SQ_OPCODES(SQ_OP_ENUM)
#undef SQ_OP_ENUM
      _OP_COUNT
};

// ADD SUB MUL DIV MOD BITW EQ NE CMP: A3 flag saying A2 is a literal index, not a register
constexpr uint8_t kLiteralOperand = 0x80;
// A target register of none: the op's result is dropped (and RETURN, YIELD give null).
constexpr int32_t kNoTarget = 0xFF;
// BITW sub-operations (A3)
enum SQBitwiseOp : uint8_t { BW_AND, BW_OR, BW_XOR, BW_SHIFTL, BW_SHIFTR, BW_USHIFTR };
// The integer bitwise op (SQBitwiseOp) on x and y; shifts take the count modulo 32.
inline int32_t SqIntBitwise(int op, int32_t x, int32_t y) {
  const uint32_t ux = static_cast<uint32_t>(x);
  switch (op) {
    case BW_AND: return x & y;
    case BW_OR: return x | y;
    case BW_XOR: return x ^ y;
    case BW_SHIFTL: return static_cast<int32_t>(ux << (y & 31));
    case BW_SHIFTR: return x >> (y & 31);
    default: return static_cast<int32_t>(ux >> (y & 31));
  }
}
// CMP sub-operations (A3); CMP_EQ and CMP_NE only in JCMP and JCMPK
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
// NEWOBJ kinds (A3)
enum SQNewObjKind : uint8_t { NOT_TABLE, NOT_ARRAY, NOT_CLASS };
// APPENDARRAY source kinds (A2)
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
