# bash completion for zelman: a search key is completed from the keywords of
# the manual zelman would use from the current directory, as zelman-check
# --keys lists them. As zelman matches a key anywhere in a keyword, without
# regard to ASCII letter case, every keyword that holds the typed text is
# offered: the typed text as typed, the rest of the keyword in the case of
# the last letter typed, or as the manual writes it when none was. Where
# there is no manual, nothing.

_zelman() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local key
  COMPREPLY=()
  # awk in the C locale compares bytes and folds ASCII letters only, as
  # zelman does.
  while IFS= read -r key; do
    printf -v key '%q' "$key"
    COMPREPLY+=("$key")
  done < <(zelman-check --keys 2>/dev/null | ZELMAN_TYPED=$cur LC_ALL=C awk '
    function folded(text) {
      if (fold == "lower") return tolower(text)
      if (fold == "upper") return toupper(text)
      return text
    }
    BEGIN {
      typed = ENVIRON["ZELMAN_TYPED"]
      n = length(typed)
      wanted = toupper(typed)
      fold = ""
      for (i = n; i > 0 && fold == ""; i--) {
        c = substr(typed, i, 1)
        if (c ~ /[a-z]/) fold = "lower"
        if (c ~ /[A-Z]/) fold = "upper"
      }
    }
    {
      at = n == 0 ? 1 : index(toupper($0), wanted)
      if (at == 0) next
      print folded(substr($0, 1, at - 1)) typed folded(substr($0, at + n))
    }')
}
complete -F _zelman zelman
