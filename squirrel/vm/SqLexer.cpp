// Lexer for the Squirrel language.
#include "SqLexer.h"

#include <cctype>
#include <cstdlib>

namespace {
struct Keyword {
  const char* name;
  SQInteger tok;
};
const Keyword kKeywords[] = {{"while", TK_WHILE},
                             {"do", TK_DO},
                             {"if", TK_IF},
                             {"else", TK_ELSE},
                             {"break", TK_BREAK},
                             {"continue", TK_CONTINUE},
                             {"return", TK_RETURN},
                             {"null", TK_NULL},
                             {"function", TK_FUNCTION},
                             {"local", TK_LOCAL},
                             {"for", TK_FOR},
                             {"foreach", TK_FOREACH},
                             {"in", TK_IN},
                             {"typeof", TK_TYPEOF},
                             {"base", TK_BASE},
                             {"delete", TK_DELETE},
                             {"try", TK_TRY},
                             {"catch", TK_CATCH},
                             {"throw", TK_THROW},
                             {"clone", TK_CLONE},
                             {"yield", TK_YIELD},
                             {"resume", TK_RESUME},
                             {"switch", TK_SWITCH},
                             {"case", TK_CASE},
                             {"default", TK_DEFAULT},
                             {"this", TK_THIS},
                             {"class", TK_CLASS},
                             {"extends", TK_EXTENDS},
                             {"constructor", TK_CONSTRUCTOR},
                             {"instanceof", TK_INSTANCEOF},
                             {"true", TK_TRUE},
                             {"false", TK_FALSE},
                             {"static", TK_STATIC},
                             {"enum", TK_ENUM},
                             {"const", TK_CONST},
                             {"__LINE__", TK___LINE__},
                             {"__FILE__", TK___FILE__},
                             {nullptr, 0}};
}  // namespace

SQLexer::SQLexer(const SQChar* src, SQInteger len, ErrorFn fail, void* ud)
    : _src(src), _len(len), _fail(fail), _ud(ud) {}

void SQLexer::Next() {
  if (AtEnd()) return;
  if (_src[_pos] == '\n') {
    ++_currentline;
    _currentcolumn = 1;
  } else {
    ++_currentcolumn;
  }
  ++_pos;
}

const char* SQLexer::Tok2Str(SQInteger tok) {
  for (const Keyword* k = kKeywords; k->name; ++k) {
    if (k->tok == tok) return k->name;
  }
  return nullptr;
}

SQInteger SQLexer::Lex() {
  _lasttokenline = _tokenline;
  bool newline = false;
  auto ret = [&](SQInteger t) {
    _prevtoken = newline ? '\n' : _curtoken;
    _curtoken = t;
    return t;
  };
  for (;;) {
    _tokenline = _currentline;
    const int c = Cur();
    if (AtEnd()) return ret(TK_EOB);
    switch (c) {
      case '\t':
      case '\r':
      case ' ':
      case '\f':
      case '\v': Next(); continue;
      case '\n':
        newline = true;
        Next();
        continue;
      case '#':
        while (!AtEnd() && Cur() != '\n') Next();
        continue;
      case '/':
        Next();
        if (Cur() == '*') {
          Next();
          for (;;) {
            if (AtEnd()) Error("missing \"*/\" in comment");
            if (Cur() == '*') {
              Next();
              if (Cur() == '/') {
                Next();
                break;
              }
              continue;
            }
            Next();
          }
          continue;
        }
        if (Cur() == '/') {
          while (!AtEnd() && Cur() != '\n') Next();
          continue;
        }
        if (Cur() == '=') {
          Next();
          return ret(TK_DIVEQ);
        }
        if (Cur() == '>') {
          Next();
          return ret(TK_ATTR_CLOSE);
        }
        return ret('/');
      default: break;
    }
    SQInteger tok;
    switch (c) {
      case '=':
        Next();
        if (Cur() == '=') {
          Next();
          tok = TK_EQ;
        } else
          tok = '=';
        break;
      case '<':
        Next();
        if (Cur() == '=') {
          Next();
          if (Cur() == '>') {
            Next();
            tok = TK_3WAYSCMP;
          } else
            tok = TK_LE;
        } else if (Cur() == '-') {
          Next();
          tok = TK_NEWSLOT;
        } else if (Cur() == '<') {
          Next();
          tok = TK_SHIFTL;
        } else if (Cur() == '/') {
          Next();
          tok = TK_ATTR_OPEN;
        } else
          tok = '<';
        break;
      case '>':
        Next();
        if (Cur() == '=') {
          Next();
          tok = TK_GE;
        } else if (Cur() == '>') {
          Next();
          if (Cur() == '>') {
            Next();
            tok = TK_USHIFTR;
          } else
            tok = TK_SHIFTR;
        } else
          tok = '>';
        break;
      case '!':
        Next();
        if (Cur() == '=') {
          Next();
          tok = TK_NE;
        } else
          tok = '!';
        break;
      case '@':
        Next();
        if (Cur() == '"') {
          tok = ReadString('"', true);
          break;
        }
        tok = '@';
        break;
      case '"':
      case '\'': tok = ReadString(c, false); break;
      case '{':
      case '}':
      case '(':
      case ')':
      case '[':
      case ']':
      case ';':
      case ',':
      case '?':
      case '^':
      case '~':
        Next();
        tok = c;
        break;
      case '.':
        Next();
        if (Cur() != '.') {
          tok = '.';
          break;
        }
        Next();
        if (Cur() != '.') Error("invalid token '..'");
        Next();
        tok = TK_VARPARAMS;
        break;
      case '&':
        Next();
        if (Cur() == '&') {
          Next();
          tok = TK_AND;
        } else
          tok = '&';
        break;
      case '|':
        Next();
        if (Cur() == '|') {
          Next();
          tok = TK_OR;
        } else
          tok = '|';
        break;
      case ':':
        Next();
        if (Cur() == ':') {
          Next();
          tok = TK_DOUBLE_COLON;
        } else
          tok = ':';
        break;
      case '*':
        Next();
        if (Cur() == '=') {
          Next();
          tok = TK_MULEQ;
        } else
          tok = '*';
        break;
      case '%':
        Next();
        if (Cur() == '=') {
          Next();
          tok = TK_MODEQ;
        } else
          tok = '%';
        break;
      case '-':
        Next();
        if (Cur() == '=') {
          Next();
          tok = TK_MINUSEQ;
        } else if (Cur() == '-') {
          Next();
          tok = TK_MINUSMINUS;
        } else
          tok = '-';
        break;
      case '+':
        Next();
        if (Cur() == '=') {
          Next();
          tok = TK_PLUSEQ;
        } else if (Cur() == '+') {
          Next();
          tok = TK_PLUSPLUS;
        } else
          tok = '+';
        break;
      default:
        if (isdigit(c)) {
          tok = ReadNumber();
          break;
        }
        if (isalpha(c) || c == '_') {
          tok = ReadId();
          break;
        }
        if (iscntrl(c)) Error("unexpected character(control)");
        Next();
        tok = c;
        break;
    }
    return ret(tok);
  }
}

SQInteger SQLexer::ReadString(int delim, bool verbatim) {
  _svalue.clear();
  Next();
  if (AtEnd()) Error("unfinished string");
  for (;;) {
    while (Cur() != delim || AtEnd()) {
      if (AtEnd()) Error("unfinished string");
      const int c = Cur();
      if (c == '\n' && !verbatim) Error("newline in a constant");
      if (c == '\\' && !verbatim) {
        Next();
        switch (Cur()) {
          case 'x': {
            Next();
            if (!isxdigit(Cur())) Error("hexadecimal number expected");
            char hex[3] = {0, 0, 0};
            for (int n = 0; n < 2 && isxdigit(Cur()); ++n) {
              hex[n] = static_cast<char>(Cur());
              Next();
            }
            _svalue += static_cast<char>(strtol(hex, nullptr, 16));
            continue;
          }
          case 't': _svalue += '\t'; break;
          case 'a': _svalue += '\a'; break;
          case 'b': _svalue += '\b'; break;
          case 'n': _svalue += '\n'; break;
          case 'r': _svalue += '\r'; break;
          case 'v': _svalue += '\v'; break;
          case 'f': _svalue += '\f'; break;
          case '0': _svalue += '\0'; break;
          case '\\': _svalue += '\\'; break;
          case '"': _svalue += '"'; break;
          case '\'': _svalue += '\''; break;
          default: Error("unrecognised escaper char");
        }
        Next();
        continue;
      }
      _svalue += static_cast<char>(c);
      Next();
    }
    Next();
    if (verbatim && Cur() == '"') {  // "" inside a verbatim string
      _svalue += '"';
      Next();
      continue;
    }
    break;
  }
  if (delim == '\'') {
    if (_svalue.empty()) Error("empty constant");
    if (_svalue.size() > 1) Error("constant too long");
    _nvalue = static_cast<signed char>(_svalue[0]);
    return TK_INTEGER;
  }
  return TK_STRING_LITERAL;
}

SQInteger SQLexer::ReadNumber() {
  SqText buf;
  const int first = Cur();
  Next();
  if (first == '0' && (Cur() == 'x' || Cur() == 'X')) {
    Next();
    uint32_t v = 0;
    if (!isxdigit(Cur())) Error("expected hex number");
    while (isxdigit(Cur())) {
      const int d = Cur();
      v = v * 16 + static_cast<uint32_t>(isdigit(d) ? d - '0' : (tolower(d) - 'a' + 10));
      Next();
    }
    _nvalue = static_cast<SQInteger>(v);
    return TK_INTEGER;
  }
  buf += static_cast<char>(first);
  bool isfloat = false;
  bool octal = first == '0' && isdigit(Cur());
  while (isdigit(Cur()) || Cur() == '.' || Cur() == 'e' || Cur() == 'E') {
    const int c = Cur();
    if (c == '.') {
      if (isfloat) break;
      isfloat = true;
      octal = false;
    } else if (c == 'e' || c == 'E') {
      isfloat = true;
      octal = false;
      buf += static_cast<char>(c);
      Next();
      if (Cur() == '+' || Cur() == '-') {
        buf += static_cast<char>(Cur());
        Next();
      }
      if (!isdigit(Cur())) Error("exponent expected");
      continue;
    }
    buf += static_cast<char>(c);
    Next();
  }
  if (isfloat) {
    _fvalue = static_cast<SQFloat>(strtod(buf.c_str(), nullptr));
    return TK_FLOAT;
  }
  uint32_t v = 0;
  for (SQInteger n = 0; n < buf.size(); ++n) v = v * (octal ? 8u : 10u) + static_cast<uint32_t>(buf[n] - '0');
  _nvalue = static_cast<SQInteger>(v);
  return TK_INTEGER;
}

SQInteger SQLexer::ReadId() {
  _svalue.clear();
  while (isalnum(Cur()) || Cur() == '_') {
    _svalue += static_cast<char>(Cur());
    Next();
  }
  for (const Keyword* k = kKeywords; k->name; ++k) {
    if (_svalue == k->name) return k->tok;
  }
  return TK_IDENTIFIER;
}
