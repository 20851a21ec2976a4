# The table of bench/run.sh from its three files (names.tsv, floors.tsv, results.tsv) and the
# goals it checks. Variables: wine (1 when Wine figures were taken), every (the identifier of the
# letter of every field), small and large (the two practice sizes). Exit status 1 when a goal is
# missed.
BEGIN { FS = "\t"; missed = 0 }
FILENAME == ARGV[1] { order[++letters] = $1; name[$1] = $2; next }
FILENAME == ARGV[2] { floor[$1, $2] = $3; reps[$2] = 1; next }
{
    run[$1, $2, $3, $4] = $5; open[$1, $2, $4] = $6
    if ($7 + 0 > peak[$1, $2, $3]) peak[$1, $2, $3] = $7 + 0
    seen[$1, $2, $3] = 1
}

function sorted(values, n,    i, j, t) {
    for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && values[j - 1] > values[j]; --j) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
}
# "min / median / max" of the n values in v; the median is left in the global `middle`.
function spread(v, n, format) {
    sorted(v, n)
    middle = (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    return sprintf(format " / " format " / " format, v[1], middle, v[n])
}
# Collects the per-repeat ratio a / b into r; the count.
function ratios(kind, platform, size, id, other, r,    k, n, a, b) {
    n = 0
    for (k in reps) {
        if (kind == "floor") { a = run[platform, size, id, k]; b = floor[size, k] }
        else if (kind == "wine") { a = run["wine", size, id, k]; b = run["native", size, id, k] }
        else { a = run[platform, large, id, k]; b = run[platform, small, id, k] }
        if (a != "" && b != "" && b > 0) r[++n] = a / b
    }
    return n
}
function verdict(ok, text) {
    printf "  %-7s %s\n", ok ? "met" : "MISSED", text
    if (!ok) missed = 1
}

END {
    for (k in reps) ++repeats
    printf "Letter runs, %d repeats (min / median / max of the repeats)\n\n", repeats
    for (s = 0; s < 2; ++s) {
        size = s ? large : small
        n = 0; for (k in reps) v[++n] = floor[size, k]
        printf "%d patients: floor (SQLite's scan of f18 in name order, native) %s ms\n", size, spread(v, n, "%.1f")
        floorMiddle[size] = middle
        for (p = 0; p < 1 + wine; ++p) {
            platform = p ? "wine" : "native"
            n = 0; for (k in reps) if (open[platform, size, k] != "") v[++n] = open[platform, size, k]
            if (n) { printf "  opening the practice, %-6s %s ms\n", platform, spread(v, n, "%.2f"); openMiddle[platform, size] = middle }
        }
        printf "  %-34s %9s %20s %7s", "letter", "run ms", "x floor", "MiB"
        if (wine) printf " %9s %20s %7s", "Wine ms", "Wine / native", "MiB"
        printf "\n"
        for (i = 1; i <= letters; ++i) {
            id = order[i]
            if (!seen["native", size, id]) continue
            n = 0; for (k in reps) v[++n] = run["native", size, id, k]
            spread(v, n, "%.1f"); runMiddle["native", size, id] = middle
            n = ratios("floor", "native", size, id, "", r)
            printf "  %-34s %9.1f %20s %7.1f", substr(name[id], 1, 34), runMiddle["native", size, id], spread(r, n, "%.2f"),
                   peak["native", size, id] / 1024
            floorRatio[size, id] = middle
            if (wine && seen["wine", size, id]) {
                n = 0; for (k in reps) v[++n] = run["wine", size, id, k]
                spread(v, n, "%.1f"); runMiddle["wine", size, id] = middle
                n = ratios("wine", "", size, id, "", r)
                printf " %9.1f %20s %7.1f", runMiddle["wine", size, id], spread(r, n, "%.2f"), peak["wine", size, id] / 1024
                wineRatio[size, id] = middle
            }
            printf "\n"
        }
        printf "\n"
    }
    printf "Growth from %d to %d patients (run time, per repeat)\n", small, large
    for (i = 1; i <= letters; ++i) {
        id = order[i]
        if (!seen["native", large, id]) continue
        printf "  %-34s native %s", substr(name[id], 1, 34), spread(r, ratios("growth", "native", "", id, "", r), "%.2f")
        growth["native", id] = middle
        if (wine) { printf "   Wine %s", spread(r, ratios("growth", "wine", "", id, "", r), "%.2f"); growth["wine", id] = middle }
        printf "\n"
    }

    printf "\nGoals (on the medians)\n"
    birthday = ""
    for (i = 1; i <= letters; ++i) if (name[order[i]] == "Birthday Card") birthday = order[i]
    verdict(floorRatio[large, birthday] != "" && floorRatio[large, birthday] <= 3,
            sprintf("Birthday Card, %d patients, native: %.2f x the floor (at most 3)", large, floorRatio[large, birthday]))
    worst = 0
    for (i = 1; i <= letters; ++i) if (order[i] != every && floorRatio[large, order[i]] > worst) { worst = floorRatio[large, order[i]]; worstName = name[order[i]] }
    verdict(worst <= 5, sprintf("every sample letter, %d patients, native: at most %.2f x the floor (%s; at most 5)", large, worst, worstName))
    verdict(runMiddle["native", small, every] != "" && runMiddle["native", small, every] < 1000,
            sprintf("every field, %d patients, native: %.0f ms (under 1000)", small, runMiddle["native", small, every]))
    if (wine) {
        verdict(wineRatio[large, birthday] <= 1.5, sprintf("Birthday Card, %d patients, Wine: %.2f x native (at most 1.5)", large, wineRatio[large, birthday]))
        verdict(wineRatio[small, every] <= 1.5, sprintf("every field, %d patients, Wine: %.2f x native (at most 1.5)", small, wineRatio[small, every]))
    }
    for (p = 0; p < 1 + wine; ++p) {
        platform = p ? "wine" : "native"
        top = 0
        for (i = 1; i <= letters; ++i) if (order[i] != every && peak[platform, large, order[i]] > top) { top = peak[platform, large, order[i]]; topName = name[order[i]] }
        verdict(top / 1024 < 40, sprintf("peak memory, %d patients, %s: at most %.1f MiB (%s; under 40)", large, platform, top / 1024, topName))
        worst = 0
        for (i = 1; i <= letters; ++i) if (growth[platform, order[i]] > worst) { worst = growth[platform, order[i]]; worstName = name[order[i]] }
        verdict(worst <= 11, sprintf("growth %d to %d, %s: at most %.2f x (%s; at most 11)", small, large, platform, worst, worstName))
        verdict(openMiddle[platform, large] < 20, sprintf("opening %d patients, %s: %.2f ms (under 20)", large, platform, openMiddle[platform, large]))
    }
    exit missed
}
